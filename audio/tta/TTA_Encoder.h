#pragma once
// Encodes interleaved samples into a TTA stream written at the output's position: the
// header and a seek table sized for the declared length first, then each frame with its
// CRC as soon as it is complete.
//
// The stream always declares what was written: Finish rewrites the header and the table
// with the real sample count and frame sizes. When the real count needs a table of
// another size than the one reserved, the head cannot be rewritten in place;
// HeadFits() then says so and StreamHead() gives the bytes the caller must put in front
// of the frames.
#include <cstdint>
#include <vector>

#include "audio/tta/TTA_BitWriter.h"
#include "audio/tta/TTA_Format.h"
#include "audio/tta/TTA_SampleCoder.h"

class CBinFileWriter;

namespace TTALib {

class TTAEncoder {
public:
  // TTAException 5 without an output, 1 for a format or bit depth the format cannot hold, 6
  // for a short write.
  TTAEncoder(CBinFileWriter* output, uint16_t format, uint16_t channels, uint16_t bitsPerSample, uint32_t sampleRate,
             uint32_t dataLength);

  // Encodes n samples (n x Streams() values, as TTADecoder gives them).
  void CompressBlock(const int32_t* samples, uint32_t n);
  // Ends the last frame and, when the head fits, rewrites it with the real values; the
  // output then stands at the stream's end. TTAException 6 for a short write.
  void Finish();

  bool HeadFits() const;
  // The header and seek table for what was written.
  std::vector<uint8_t> StreamHead() const;
  // Where the stream starts in the output and where its frames start.
  int64_t StreamStart() const { return Start; }
  int64_t FramesStart() const { return Start + ReservedHead; }
  uint64_t SamplesWritten() const { return Written; }
  int Streams() const { return Coder.Streams(); }

private:
  void Put(const uint8_t* data, size_t length);
  void EndFrame();
  TTAHeader Actual() const;

  CBinFileWriter* Out;
  TTAHeader Head;
  int64_t Start = 0;
  int64_t ReservedHead = 0;
  uint32_t FrameLength;
  SampleCoder Coder;
  BitWriter Bits;
  std::vector<uint32_t> Sizes;
  uint32_t InFrame = 0;  // samples of the current frame so far
  uint64_t Written = 0;
  bool Finished = false;
};

}  // namespace TTALib
