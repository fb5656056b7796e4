/*
 * Reads the headers of an APE file into an ApeFileInfo and turns down what does not fit the limits
 * here. ReadApeFileInfo skips leading tags, takes the version and lets one of two layout readers
 * fill the fields and work out where each part lies. Checks common to both layouts follow, and the
 * seek table is loaded last because its size rests on them. Positions count from the start of the
 * file, tags included, while seek entries are kept as stored. When the result is false, the info
 * may be partly filled.
 */
#include "apecodec/ApeFileInfo.h"

#include <algorithm>
#include <cstring>

namespace apecodec {

namespace {

constexpr int MinVersion = 3800;
constexpr int MaxVersion = 3990;
constexpr int FirstDescriptorVersion = 3980;
constexpr int FlagEightBit = 1;
constexpr int FlagPeakLevel = 4;
constexpr int FlagTwentyFourBit = 8;
constexpr int FlagSeekElements = 16;
constexpr int FlagCreateWaveHeader = 32;
constexpr uint32_t MaxBlocksPerFrame = 73728 * 64;

uint32_t Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// Seeks before every read, so callers may read in whatever order they like; a short read counts as
// a failure.
bool ReadAt(std::FILE* file, int64_t offset, void* buffer, size_t bytes) {
  if (offset < 0 || fseeko(file, offset, SEEK_SET) != 0) return false;
  return std::fread(buffer, 1, bytes, file) == bytes;
}

// The ID3v2 tags before the audio, back to back (a program may add one before another):
// their whole size, else 0.
int64_t LeadingId3v2Bytes(std::FILE* file) {
  constexpr int MaxTags = 65;
  int64_t at = 0;
  uint8_t h[10];
  for (int tag = 0; tag < MaxTags && ReadAt(file, at, h, sizeof h) && std::memcmp(h, "ID3", 3) == 0; ++tag) {
    // Each size byte carries 7 bits, so a set top bit means this is no valid tag, and the tags
    // before it still count.
    if ((h[6] | h[7] | h[8] | h[9]) & 0x80) break;
    // Bytes 0 0 2 1 give 2 * 128 + 1 = 257. The 10-byte tag header is not part of that, nor is the
    // 10-byte footer that flag 0x10 announces, so this tag takes 267 bytes, or 277 with a footer.
    const int64_t size = (int64_t{h[6]} << 21) | (h[7] << 14) | (h[8] << 7) | h[9];
    at += 10 + size + ((h[5] & 0x10) ? 10 : 0);
  }
  return at;
}

// Blocks per frame of the old layout, fixed by version and level.
uint32_t OldBlocksPerFrame(int version, int level) {
  // The newest versions must be tested first, as the later conditions hold for them too. Version
  // 3850 gets 73728 blocks at level 4000 and 9216 at the others.
  if (version >= 3950) return 73728 * 4;
  if (version >= 3900 || (version >= 3800 && level == 4000)) return 73728;
  return 9216;
}

bool ReadOldHeader(std::FILE* file, ApeFileInfo& info) {
  uint8_t h[32];
  if (!ReadAt(file, info.JunkBytes, h, sizeof h)) return false;
  info.CompressionLevel = static_cast<int>(Le16(h + 6));
  info.FormatFlags = static_cast<int>(Le16(h + 8));
  info.Channels = static_cast<int>(Le16(h + 10));
  info.SampleRate = static_cast<int>(Le32(h + 12));
  info.WaveHeaderBytes = Le32(h + 16);
  info.TerminatingBytes = Le32(h + 20);
  info.TotalFrames = Le32(h + 24);
  info.FinalFrameBlocks = Le32(h + 28);
  info.BlocksPerFrame = OldBlocksPerFrame(info.Version, info.CompressionLevel);
  info.BitsPerSample =
      (info.FormatFlags & FlagEightBit) ? 8 : ((info.FormatFlags & FlagTwentyFourBit) ? 24 : 16);
  // With this flag the file stores no WAV header, so there are no bytes to step over.
  if (info.FormatFlags & FlagCreateWaveHeader) info.WaveHeaderBytes = 0;

  // The optional fields follow the fixed 32 bytes in this order, the peak level and then the seek
  // count, and each one present shifts all that comes after it.
  int64_t position = info.JunkBytes + 32;
  if (info.FormatFlags & FlagPeakLevel) position += 4;
  uint32_t seekElements = info.TotalFrames;
  if (info.FormatFlags & FlagSeekElements) {
    uint8_t count[4];
    if (!ReadAt(file, position, count, 4)) return false;
    seekElements = Le32(count);
    position += 4;
  }
  // Refuses a count that the file has no room for before positions are worked out from it.
  if (seekElements > info.FileBytes / 4) return false;
  // Here the WAV header stands before the seek table; in the descriptor layout it comes after it.
  info.WaveHeaderStart = position;
  position += info.WaveHeaderBytes;
  info.SeekTableStart = position;
  info.SeekTableBytes = seekElements * 4;
  position += info.SeekTableBytes;
  if (info.Version <= 3800) position += seekElements;  // the seek bit table
  info.FrameDataStart = position;
  // This layout stores no frame data size, so all the rest of the file counts, terminating data
  // included.
  info.FrameDataBytes = info.FileBytes - position;
  return position <= info.FileBytes;
}

bool ReadDescriptor(std::FILE* file, ApeFileInfo& info) {
  uint8_t d[52];
  if (!ReadAt(file, info.JunkBytes, d, sizeof d)) return false;
  const uint32_t descriptorBytes = Le32(d + 8);
  const uint32_t headerBytes = Le32(d + 12);
  info.SeekTableBytes = Le32(d + 16);
  info.WaveHeaderBytes = Le32(d + 20);
  // Taken as stored and not checked here, so it can be negative or pass the file's end; MapFrames
  // clamps it.
  info.FrameDataBytes = static_cast<int64_t>(Le32(d + 24)) | (static_cast<int64_t>(Le32(d + 28)) << 32);
  info.TerminatingBytes = Le32(d + 32);
  std::memcpy(info.Md5, d + 36, 16);
  // Larger sizes are accepted, and the next part is found by the stored size, so extra fields are
  // skipped.
  if (descriptorBytes < 52 || headerBytes < 24) return false;
  info.HasDescriptor = true;
  info.HeaderStart = info.JunkBytes + descriptorBytes;
  info.SeekTableStart = info.HeaderStart + headerBytes;
  info.WaveHeaderStart = info.SeekTableStart + info.SeekTableBytes;
  info.FrameDataStart = info.WaveHeaderStart + info.WaveHeaderBytes;
  if (info.FrameDataStart > info.FileBytes) return false;

  uint8_t h[24];
  if (!ReadAt(file, info.HeaderStart, h, sizeof h)) return false;
  info.CompressionLevel = static_cast<int>(Le16(h));
  info.FormatFlags = static_cast<int>(Le16(h + 2));
  info.BlocksPerFrame = Le32(h + 4);
  info.FinalFrameBlocks = Le32(h + 8);
  info.TotalFrames = Le32(h + 12);
  info.BitsPerSample = static_cast<int>(Le16(h + 16));
  info.Channels = static_cast<int>(Le16(h + 18));
  info.SampleRate = static_cast<int>(Le32(h + 20));
  return true;
}

bool ReadSeekTable(std::FILE* file, ApeFileInfo& info) {
  const uint32_t entries = info.SeekTableBytes / 4;
  // Spare entries are ignored, but each frame needs one. As the table was found to end inside the
  // file, this also keeps a damaged frame count from asking for a huge buffer.
  if (entries < info.TotalFrames) return false;
  std::vector<uint8_t> raw(static_cast<size_t>(info.TotalFrames) * 4);
  if (!raw.empty() && !ReadAt(file, info.SeekTableStart, raw.data(), raw.size())) return false;
  info.SeekTable.resize(info.TotalFrames);
  for (uint32_t i = 0; i < info.TotalFrames; ++i) info.SeekTable[i] = Le32(raw.data() + 4 * i);
  return true;
}

}  // namespace

// A digest of 16 zero bytes counts as none stored, and so does a header without a descriptor.
bool ApeFileInfo::HasMd5() const {
  return HasDescriptor && std::any_of(Md5, Md5 + 16, [](uint8_t b) { return b != 0; });
}

bool ReadApeFileInfo(std::FILE* file, ApeFileInfo& info) {
  info = ApeFileInfo();
  if (!file || fseeko(file, 0, SEEK_END) != 0) return false;
  info.FileBytes = ftello(file);
  if (info.FileBytes <= 0) return false;
  info.JunkBytes = LeadingId3v2Bytes(file);
  uint8_t id[6];
  if (!ReadAt(file, info.JunkBytes, id, sizeof id) || std::memcmp(id, "MAC ", 4) != 0) return false;
  info.Version = static_cast<int>(Le16(id + 4));
  if (info.Version < MinVersion || info.Version > MaxVersion) return false;
  if (!(info.Version >= FirstDescriptorVersion ? ReadDescriptor(file, info) : ReadOldHeader(file, info))) return false;

  const bool levelKnown = info.CompressionLevel % 1000 == 0 && info.CompressionLevel >= 1000 &&
                          info.CompressionLevel <= 5000;
  if (!levelKnown || info.Channels < 1 || info.Channels > 2 || info.SampleRate <= 0 ||
      info.SampleRate > 1000000 || (info.BitsPerSample != 8 && info.BitsPerSample != 16 && info.BitsPerSample != 24))
    return false;
  if (info.BlocksPerFrame == 0 || info.BlocksPerFrame > MaxBlocksPerFrame) return false;
  if (info.TotalFrames > 0) {
    if (info.FinalFrameBlocks == 0 || info.FinalFrameBlocks > info.BlocksPerFrame) return false;
    // All frames but the last are full: three frames of 73728 with 1000 in the last make 2 * 73728
    // + 1000 = 148456 blocks.
    info.TotalBlocks = static_cast<int64_t>(info.TotalFrames - 1) * info.BlocksPerFrame + info.FinalFrameBlocks;
  }
  // The library's calls count blocks in int.
  if (info.TotalBlocks > INT32_MAX) return false;
  return ReadSeekTable(file, info);
}

}  // namespace apecodec
