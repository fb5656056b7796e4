#pragma once
// The ASF output side: a new header (a fresh file ID and creation time, the source's
// Stream Properties, new tag objects, the source's other objects, padding), the copied
// packets in a new data object with their times moved so that the output begins at zero,
// and an index object with one entry a second. Sizes, counts and durations are filled in
// when the track is complete.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "audio/Audio_Writer.h"
#include "audio/wma/WMA_Reader.h"

class WMA_Writer : public virtual Audio_Writer, public virtual WMA_Reader {
public:
  static constexpr int PaddingSize = 8192;
  static constexpr uint32_t IndexInterval = 1000;  // milliseconds between index entries
  static constexpr size_t MaxIndexEntries = 16384;
  static constexpr int64_t IndexHeadSize = 50;

  WMA_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~WMA_Writer() override;

  // Opens the output at path and writes the header and the data object's head; WMA tags
  // from tags when they ask for them, with albumArtist (the disc's performer) as the
  // album's artist. False without the source's objects or an output.
  bool StartTrack(const std::u16string& path, const ANY_Tags& tags, std::u16string_view albumArtist);
  // Copies one packet of `duration` milliseconds that begins at `start` on its FILE's clock
  // (WMA_Reader::PacketStart), its times moved onto the output's in `bytes` itself; a
  // damaged packet (WMA_Reader::PacketDamaged) is copied as it is. False when the output
  // is not open or the bytes could not be written.
  bool WritePacket(uint8_t* bytes, int length, double duration, double start, bool damaged);
  // Appends the index and fills in the File Properties and the data object's head. Does
  // not close the output. False when nothing is open or a write failed.
  bool FinishTrack();
  // Forgets the output being written.
  void ResetOutput();
  // The packets that follow come from a FILE of their own time base.
  void RebaseNextPacket() { RebaseNext = true; }

  // A Padding object of `size` bytes; nothing for 24 bytes or fewer.
  bool WritePadding(int size);

  std::vector<uint8_t> NewFileProperties;
  std::array<uint8_t, 50> NewDataHead{};
  int64_t FilePropertiesPosition = 0;
  int64_t DataPosition = 0;
  uint64_t PacketsWritten = 0;
  uint64_t BytesWritten = 0;
  double PlayTime = 0;  // milliseconds of the packets written
  std::vector<uint32_t> IndexEntries;

private:
  bool WriteBytes(const void* bytes, size_t length);
  // Adds the entries whose time the packet starting at PlayTime covers.
  void UpdateIndex(double duration);

  double NextIndexTime = 0;
  bool RebaseNext = true;
  int64_t TimeShift = 0;  // milliseconds subtracted from the packets' times
};
