#pragma once
// Decodes an APE file into interleaved PCM in WAV layout (8-bit unsigned, 16- and 24-bit
// signed little-endian). The headers are read and checked here; the frames are decoded by
// libavcodec's APE decoder with its CRC check on, fed by libavformat's APE demuxer through
// our own reads of the file, so a path never reaches libavformat's protocols. A frame is
// decoded whole before any of its blocks are handed out, so a damaged frame gives an error
// and none of its samples.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "apecodec/ApeFileInfo.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;

namespace apecodec {

class ApeDecoder {
public:
  ~ApeDecoder();
  ApeDecoder(const ApeDecoder&) = delete;
  ApeDecoder& operator=(const ApeDecoder&) = delete;

  // Opens the file at a UTF-8 path; null with error set when it cannot be decoded.
  static std::unique_ptr<ApeDecoder> Open(const std::string& path, int& error);

  const ApeFileInfo& Info() const { return FileInfo; }
  std::FILE* File() const { return Input; }
  int64_t CurrentBlock() const { return Position; }

  // Moves to a block (0 to TotalBlocks); the next GetData starts there, sample-exact.
  int Seek(int64_t block);
  // Up to blocks blocks into buffer; retrieved says how many. Fewer than asked only at the
  // end of the file. A damaged or missing frame gives an error, with retrieved the blocks
  // that were good before it.
  int GetData(uint8_t* buffer, int64_t blocks, int64_t& retrieved);

private:
  ApeDecoder() = default;
  int Start();
  int DecodeNextFrame();
  int AppendFrame(const AVFrame& frame);

  ApeFileInfo FileInfo;
  std::FILE* Input = nullptr;
  AVIOContext* Io = nullptr;
  AVFormatContext* Format = nullptr;
  AVCodecContext* Codec = nullptr;
  AVPacket* Packet = nullptr;
  AVFrame* Decoded = nullptr;

  int64_t Position = 0;       // the next block GetData gives
  std::vector<uint8_t> Pending;  // the decoded frame, interleaved
  int64_t PendingStart = -1;  // its first block; -1 when none is held
  int64_t PendingBlocks = 0;
  bool NeedsSeek = false;     // the demuxer stands elsewhere than at Position's frame
};

}  // namespace apecodec
