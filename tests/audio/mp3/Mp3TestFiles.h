#pragma once
// Helpers of the MP3 tests: hand-made frame streams, fixtures made with lame and ffmpeg,
// and what ffprobe, mp3val and mutagen say about a file.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace mp3test {

namespace fs = std::filesystem;

// ---- Hand-made streams.
// Frame headers used by the hand-made fixtures.
constexpr uint32_t Mpeg1L3_128k_44100 = 0xFFFB9000;  // 417 bytes, 418 padded
constexpr uint32_t Mpeg1L3_320k_44100 = 0xFFFBE000;  // 1044 bytes
constexpr uint32_t Mpeg1L1_32k_44100 = 0xFFFF1000;   // 32 bytes, 36 padded
constexpr uint32_t Mpeg1L3_Free_44100 = 0xFFFB0000;  // free format

// One frame: the header, then payload bytes following a fixed pattern (frame n differs
// from frame m, so a misplaced frame shows).
std::vector<uint8_t> Frame(uint32_t header, int index = 0);
// count frames of one header.
std::vector<uint8_t> Frames(uint32_t header, int count, int firstIndex = 0);
// An ID3v2 tag of the given major version with one text frame and 64 bytes of padding
// after `inPadding`; an ID3v1 record.
std::vector<uint8_t> Id3v2Tag(int major, const std::string& title, const std::vector<uint8_t>& inPadding = {});
std::vector<uint8_t> Id3v1Tag(const std::string& title);
std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts);

// ---- Generated fixtures.
enum class Kind {
  CbrInfo,     // lame -b 128: an Info frame first
  CbrNoTag,    // lame -t -b 128: no header frame
  VbrXing,     // lame -V 2
  VbrCrc,      // lame -p -V 2: frames protected by CRC
  Mpeg2Mono,   // 22050 Hz single channel, VBR
  Mpeg25,      // 8000 Hz single channel, 16 kbit/s
  LayerII,     // ffmpeg mp2, 192 kbit/s
  Id3v2AndV1,  // lame with ID3v2 and ID3v1 tags
  Id3v1Only,   // lame with an ID3v1 tag only
  JointStereo, // lame -m j -V 2
  PlainStereo, // lame -m s -V 2
  Rate48k,     // lame -V 2 from 48000 Hz
};
const char* KindName(Kind kind);
// Makes the fixture in folder from a tone of `seconds`; the path, or empty when a tool
// failed. `seed` shifts the tone so two fixtures differ.
fs::path Make(const fs::path& folder, Kind kind, double seconds = 6.0, int seed = 0);

// ---- Tools.
struct Packet {
  int64_t Pos = -1;
  int64_t Size = 0;
  std::string Hash;
};
std::vector<Packet> ProbePackets(const fs::path& file);
// ffprobe's format duration in seconds; negative when it gives none.
double ProbeDuration(const fs::path& file);
// The lines of mp3val's output that are WARNING or ERROR, the INFO line apart.
struct Mp3valReport {
  std::vector<std::string> Problems;
  std::string Info;
  int Frames = -1;
};
Mp3valReport Mp3val(const fs::path& file);
// The 16-bit stereo or mono samples that ffmpeg decodes, every frame included (no encoder
// delay dropped); bytes.
std::vector<uint8_t> Decode(const fs::path& file);
// mutagen's reading of the ID3 tags: "v2.title", "v2.artist", "v2.track", "v1.title", ...
std::map<std::string, std::string> MutagenTags(const fs::path& file);

// What the tools say of several files, each tool started once for all of them (a tool
// start costs far more than its work on a short file). ffprobe reads one file per run, so
// the packets (with the hashes ffprobe gives, positions left out) and the decodes come
// from one ffmpeg run with every file as an input; the durations from ffprobe file by
// file, in one shell.
struct ToolReport {
  std::vector<Packet> Packets;
  std::vector<uint8_t> Pcm;  // as Decode gives it
  Mp3valReport Check;
  std::map<std::string, std::string> Tags;  // as MutagenTags gives them
  double Duration = -1.0;                   // as ProbeDuration gives it
};
struct ToolRuns {
  bool Decode = true;
  bool Tags = true;
  bool Durations = true;
};
std::vector<ToolReport> ProbeAll(const std::vector<fs::path>& files, const ToolRuns& runs = {});

}  // namespace mp3test

#define REQUIRE_MP3_TOOLS()                                                      \
  do {                                                                           \
    for (const char* tool : {"ffmpeg", "ffprobe", "lame", "mp3val"}) {           \
      if (!::testsupport::HaveTool(tool)) GTEST_SKIP() << tool << " missing";    \
    }                                                                            \
  } while (0)
