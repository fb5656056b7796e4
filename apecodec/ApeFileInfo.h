#pragma once
// The layout of an APE file as its headers describe it: versions 3.80 to 3.97 with the old
// header, 3.98 and later with a descriptor. Every field is checked against the file's size
// before the decoder relies on it.
#include <cstdint>
#include <cstdio>
#include <vector>

namespace apecodec {

struct ApeFileInfo {
  int Version = 0;           // thousandths: 3990 is 3.990
  int CompressionLevel = 0;  // 1000 Fast .. 5000 Insane
  int FormatFlags = 0;
  int Channels = 0;
  int SampleRate = 0;
  int BitsPerSample = 0;
  uint32_t BlocksPerFrame = 0;
  uint32_t FinalFrameBlocks = 0;
  uint32_t TotalFrames = 0;
  int64_t TotalBlocks = 0;
  int64_t FileBytes = 0;

  // Where the parts lie (absolute offsets in the file).
  int64_t JunkBytes = 0;         // before "MAC " (an ID3v2 tag)
  int64_t HeaderStart = 0;       // the 24-byte header of a descriptor file
  int64_t SeekTableStart = 0;
  uint32_t SeekTableBytes = 0;
  int64_t WaveHeaderStart = 0;   // the stored RIFF header, when any
  uint32_t WaveHeaderBytes = 0;
  int64_t FrameDataStart = 0;
  int64_t FrameDataBytes = 0;
  uint32_t TerminatingBytes = 0;
  bool HasDescriptor = false;
  uint8_t Md5[16] = {};  // all zero when the file stores none
  std::vector<uint32_t> SeekTable;

  bool HasMd5() const;
  int BytesPerSample() const { return BitsPerSample / 8; }
  int BlockAlign() const { return BytesPerSample() * Channels; }
};

// Reads the headers from an open file; false when it is no APE file this library can decode.
bool ReadApeFileInfo(std::FILE* file, ApeFileInfo& info);

}  // namespace apecodec
