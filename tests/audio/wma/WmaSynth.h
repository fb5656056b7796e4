#pragma once
// Hand-made ASF files for the WMA tests: a header of File Properties, Stream Properties
// and any further objects, then packets of one size with chosen send times. The payload
// bytes follow a pattern per packet, so a misplaced packet shows; nothing decodes them.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wmatest {

namespace fs = std::filesystem;

struct SynthAsf {
  int Packets = 20;
  int PacketSize = 200;
  uint32_t SendStep = 100;       // milliseconds between packets' send times
  uint32_t FirstSend = 0;
  uint16_t DurationField = 50;   // what each packet states as its duration
  uint64_t Preroll = 1000;       // milliseconds
  uint32_t SampleRate = 44100;
  uint16_t Channels = 2;
  uint16_t StreamNumber = 1;
  int StreamObjects = 1;         // Stream Properties objects in the header
  bool ErrorCorrection = true;   // packets begin with error-correction flags and two bytes
  std::vector<std::vector<uint8_t>> ExtraObjects;  // header objects after the Stream Properties
  uint8_t Seed = 0;              // shifts the payload pattern
  // Each payload's replicated data holds its presentation time: send time + preroll + lead.
  bool PresentationTimes = true;
  uint32_t PresentationLead = 0;
};

struct SynthFile {
  std::vector<uint8_t> Bytes;
  size_t FilePropertiesAt = 0;
  size_t StreamPropertiesAt = 0;
  size_t DataAt = 0;         // the data object's head
  size_t FirstPacketAt = 0;
};

SynthFile MakeAsf(const SynthAsf& options);

// One header object: GUID (as its text form), size and body.
std::vector<uint8_t> AsfObject(const std::string& guid, const std::vector<uint8_t>& body);
// The GUID text's 16 bytes as ASF stores them.
std::vector<uint8_t> GuidBytes(const std::string& guid);
// A Content Description object with a title and an author.
std::vector<uint8_t> ContentDescription(const std::u16string& title, const std::u16string& author);

// The parts of an ASF file as our tests take it apart.
struct AsfObjectView {
  std::string Guid;  // upper-case text form
  size_t At = 0;
  uint64_t Size = 0;
};
struct AsfView {
  uint64_t HeaderSize = 0;
  uint32_t HeaderCount = 0;
  std::vector<AsfObjectView> HeaderObjects;
  size_t DataAt = 0;
  uint64_t DataSize = 0;
  uint64_t DataPackets = 0;
  std::vector<AsfObjectView> After;  // objects after the data object
};
std::optional<AsfView> ViewAsf(const std::vector<uint8_t>& file);
std::string GuidText(const uint8_t* at);
// A file's bytes with what every new output has of its own (its file ID and creation
// time) zeroed, so that two outputs of the same track compare equal.
std::vector<uint8_t> WithoutFileIdentity(const fs::path& file);

uint64_t Le(const std::vector<uint8_t>& b, size_t at, int bytes);
void PutLe(std::vector<uint8_t>& b, size_t at, uint64_t value, int bytes);

extern const char* const FilePropertiesGuid;
extern const char* const StreamPropertiesGuid;
extern const char* const ContentDescriptionGuid;
extern const char* const ExtendedContentDescriptionGuid;
extern const char* const PaddingGuid;
extern const char* const DataGuid;
extern const char* const IndexGuid;
extern const char* const HeaderGuid;

}  // namespace wmatest
