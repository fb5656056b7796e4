#pragma once
// Decodes an APE file into interleaved PCM in WAV layout (8-bit unsigned, 16- and 24-bit
// signed little-endian) with our own frame decoder. The headers are read and checked here,
// and every seek-table entry against the file before a frame is read from it. A frame is
// decoded whole, and its CRC checked, before any of its blocks are handed out; of a frame that
// the file's end cuts short, which no CRC can check, the blocks its bytes hold are.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apecodec/ApeFileInfo.h"
#include "apecodec/ApeFrameDecoder.h"
#include "apecodec/ApeStreamReader.h"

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
  // end of the file. A damaged frame (its CRC, its data or its seek entry) gives
  // ApeErrorDecodingFrame with retrieved the good blocks before it, and the position moves
  // to the frame's end: the caller knows from CurrentBlock how much was lost and can go on.
  // A frame that the file's end cuts short gives the blocks decoded before its bytes run
  // out, then ApeErrorReadingFile, the position kept at their end.
  int GetData(uint8_t* buffer, int64_t blocks, int64_t& retrieved);
  // Called while a frame decodes, with the block it has reached; true stops the decode
  // with ApeErrorUserStopped.
  void Watch(std::function<bool(int64_t block)> watch) { Watcher = std::move(watch); }

private:
  ApeDecoder() = default;
  void MapFrames();
  int DecodeFrame(uint32_t frame);

  ApeFileInfo FileInfo;
  std::FILE* Input = nullptr;
  std::unique_ptr<ApeFrameDecoder> Frames;
  ApeStreamReader Stream;
  // Per frame, where its data lies in the file: -1 for a frame whose seek entry is wrong.
  std::vector<int64_t> FrameStart;
  int64_t DataEnd = 0;  // where the frame data ends as the headers say (may pass the file's end)

  std::function<bool(int64_t)> Watcher;
  int64_t Position = 0;          // the next block GetData gives
  std::vector<uint8_t> Pending;  // the decoded frame, interleaved
  int64_t PendingFrame = -1;     // which frame Pending holds; -1 when none
};

}  // namespace apecodec
