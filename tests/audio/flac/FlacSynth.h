#pragma once
// Hand-made FLAC streams for the cases no encoder writes: frames of constant subframes
// (one value per channel) with any header codes, and metadata blocks of any form. Each
// frame's value can differ, so decoded output shows which frame went where.
#include <cstdint>
#include <string>
#include <vector>

namespace flacsynth {

struct Frame {
  bool Blocking = false;     // the header carries a sample number
  uint64_t Number = 0;       // frame or sample number
  int SizeCode = 12;         // block-size code; 6 and 7 write BlockSize - 1
  uint32_t BlockSize = 4096;
  int RateCode = 9;          // sample-rate code; 12, 13 and 14 write RateValue
  uint32_t RateValue = 0;
  int ChannelCode = 1;       // 0..7 independent, 8..10 side coded
  int SizeBitsCode = 4;      // sample-size code
  int Bits = 16;             // bits per sample the subframes use
  int32_t Value = 0;         // the constant of every channel
  bool Verbatim = false;     // verbatim subframes of BlockSize samples (Value, Value + 1, ...)
};

// One frame with valid CRC-8 and CRC-16.
std::vector<uint8_t> MakeFrame(const Frame& f);

// The coded number as frame headers carry it (wide: up to 36 bits).
std::vector<uint8_t> CodedNumber(uint64_t value, bool wide);

// A metadata block: header and body.
std::vector<uint8_t> Block(bool last, int type, const std::vector<uint8_t>& body);
std::vector<uint8_t> StreamInfoBody(uint32_t minBlock, uint32_t maxBlock, uint32_t minFrame, uint32_t maxFrame,
                                    uint32_t rate, uint32_t channels, uint32_t bits, uint64_t total);

// "fLaC", the blocks in order (the last one flagged last when markLast), then the frames.
std::vector<uint8_t> Stream(const std::vector<std::vector<uint8_t>>& blocks, const std::vector<Frame>& frames);

// A fixed-size 16-bit stereo stream at 44100 Hz: `count` frames of blockSize samples (the
// last one `lastSize` when not 0), frame i holding the value i % 251 - 125.
std::vector<uint8_t> FixedStream(uint32_t count, uint32_t blockSize, uint32_t lastSize = 0);
// The same stream with the blocking bit, sample numbers and block sizes that cycle through
// sizes.
std::vector<uint8_t> VariableStream(uint32_t count, const std::vector<uint32_t>& sizes);

}  // namespace flacsynth
