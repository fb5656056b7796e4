#pragma once
// Decodes a TTA stream frame by frame from a byte file positioned at its header.
//
// The header is checked before anything is sized from it, and the seek table must lie
// inside the file. With a sound seek table each frame is read by its table size and
// decoded from that buffer alone; a frame whose CRC fails, or whose bits do not decode
// within its size, plays as silence and decoding goes on at the next frame. Without a
// sound table, frames are found one after the other, and damage ends the stream with
// TTAException 2. A stream cut off ends with the last frame that lies wholly inside the file.
#include <cstdint>
#include <vector>

#include "audio/tta/TTA_Format.h"
#include "audio/tta/TTA_SampleCoder.h"

class CBinFileReader;

namespace TTALib {

class TTADecoder {
public:
  // Reads and checks the header and the seek table: TTAException 8 without an input, 1 for
  // an unsupported stream, 2 for a damaged header, 7 for a short file.
  explicit TTADecoder(CBinFileReader* input);

  // The next frame's samples per channel (0 after the last frame); out points at its values
  // (samples x Streams(), interleaved by stream), valid until the next call.
  uint32_t DecodeFrame(const int32_t*& out);
  // Moves to frame `index` (only with a sound seek table); false otherwise.
  bool SeekFrame(uint32_t index);

  const TTAHeader& Header() const { return Head; }
  bool SeekTableSound() const { return TableSound; }
  uint32_t FrameCount() const { return Frames; }
  uint32_t NextFrame() const { return Cursor; }
  int Streams() const { return Coder.Streams(); }
  // Frames that played as silence because they were damaged.
  uint32_t DamagedFrames() const { return Damaged; }
  // Bytes of the frame decoded last, from the seek table (0 without one).
  uint32_t LastFrameBytes() const { return LastSize; }

private:
  bool ReadAt(uint64_t position, size_t length);
  uint32_t DecodeTabled(uint32_t samples);
  uint32_t DecodeUntabled(uint32_t samples);

  CBinFileReader* In;
  TTAHeader Head;
  uint64_t StreamStart = 0;
  uint64_t StreamEnd = 0;  // the input's size
  uint32_t Frames = 0;
  std::vector<uint32_t> Sizes;
  std::vector<uint64_t> Starts;  // of each frame, from a sound table
  bool TableSound = false;
  uint32_t Cursor = 0;
  uint64_t Position = 0;  // of the next frame, when walking without a table
  uint32_t Damaged = 0;
  uint32_t LastSize = 0;
  SampleCoder Coder;
  std::vector<uint8_t> Buffer;
  std::vector<int32_t> Samples;
};

}  // namespace TTALib
