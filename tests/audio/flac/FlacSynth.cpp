/*
 * Builds FLAC streams in memory without an encoder. FixedStream and VariableStream fill a list of
 * Frame values, sum their samples, and hand a STREAMINFO block and the frames to Stream, which
 * joins them behind the "fLaC" marker. Stream has MakeFrame turn each Frame into header, subframes
 * and checksums. Header codes are written as given, not checked against the sizes and values
 * beside them, so a test can make frames that contradict themselves.
 */
#include "tests/audio/flac/FlacSynth.h"

#include <algorithm>

#include "audio/flac/FlacCrc.h"
#include "baselib/ByteOrder.h"

namespace flacsynth {

namespace {

class BitWriter {
public:
  // Appends the low `bits` bits of value (at most 57), high bit first.
  void Put(uint64_t value, int bits) {
    if (bits < 64) value &= (uint64_t{1} << bits) - 1;
    // At most 7 bits wait from earlier calls, so 57 more just fill the 64. Bits already written
    // stay above `used`; the cast to a byte drops them.
    pending = pending << bits | value;
    used += bits;
    while (used >= 8) {
      used -= 8;
      bytes.push_back(static_cast<uint8_t>(pending >> used));
    }
  }
  void Align() {
    if (used) Put(0, 8 - used);
  }
  std::vector<uint8_t> bytes;

private:
  uint64_t pending = 0;
  int used = 0;
};

}  // namespace

// UTF-8 style: 4096 needs two continuation bytes, so the lead is 0xE0 | 1 and the result E1 80 80.
std::vector<uint8_t> CodedNumber(uint64_t value, bool wide) {
  std::vector<uint8_t> out;
  if (value < 0x80) return {static_cast<uint8_t>(value)};
  int more = 1;
  while (more < 5 && value >= (uint64_t{1} << (5 * more + 6))) ++more;
  if (value >= (uint64_t{1} << 31)) more = wide ? 6 : 5;
  out.push_back(more == 6 ? 0xFE : static_cast<uint8_t>((0xFF00 >> (more + 1)) | (value >> (6 * more))));
  for (int i = 1; i <= more; ++i) out.push_back(static_cast<uint8_t>(0x80 | ((value >> (6 * (more - i))) & 0x3F)));
  return out;
}

std::vector<uint8_t> MakeFrame(const Frame& f) {
  std::vector<uint8_t> h(4);
  const uint32_t word = 0xFFF8u << 16 | (f.Blocking ? 1u << 16 : 0u) | static_cast<uint32_t>(f.SizeCode) << 12 |
                        static_cast<uint32_t>(f.RateCode) << 8 | static_cast<uint32_t>(f.ChannelCode) << 4 |
                        static_cast<uint32_t>(f.SizeBitsCode) << 1;
  WriteBE32(h.data(), word);
  for (uint8_t b : CodedNumber(f.Number, f.Blocking)) h.push_back(b);
  // Codes 6 and 7 store the size less one, so one byte reaches 256 samples.
  if (f.SizeCode == 6) h.push_back(static_cast<uint8_t>(f.BlockSize - 1));
  if (f.SizeCode == 7) {
    h.push_back(static_cast<uint8_t>((f.BlockSize - 1) >> 8));
    h.push_back(static_cast<uint8_t>(f.BlockSize - 1));
  }
  // Written unscaled: the caller gives RateValue in the unit of its code, kHz for 12, Hz for 13,
  // tens of Hz for 14.
  if (f.RateCode == 12) h.push_back(static_cast<uint8_t>(f.RateValue));
  if (f.RateCode == 13 || f.RateCode == 14) {
    h.push_back(static_cast<uint8_t>(f.RateValue >> 8));
    h.push_back(static_cast<uint8_t>(f.RateValue));
  }
  h.push_back(FlacCrc8(h.data(), h.size()));

  const int channels = f.ChannelCode <= 7 ? f.ChannelCode + 1 : 2;
  BitWriter bits;
  // The header goes in first, as whole bytes, because the CRC-16 covers it and its CRC-8 too.
  bits.bytes = h;
  for (int c = 0; c < channels; ++c) {
    // The side channel comes second in left/side (8) and mid/side (10), first in side/right (9). A
    // difference needs one more bit than its channels.
    const bool side = (f.ChannelCode == 8 && c == 1) || (f.ChannelCode == 9 && c == 0) || (f.ChannelCode == 10 && c == 1);
    const int width = f.Bits + (side ? 1 : 0);
    // Cuts a negative value to two's complement of the subframe's width: -125 in 16 bits is
    // 0xFF83.
    const uint64_t mask = (uint64_t{1} << width) - 1;
    if (f.Verbatim) {
      bits.Put(0x02, 8);
      for (uint32_t i = 0; i < f.BlockSize; ++i) bits.Put(side ? 0 : static_cast<uint64_t>(f.Value + static_cast<int32_t>(i % 64)) & mask, width);
      continue;
    }
    bits.Put(0, 8);  // constant subframe, no wasted bits
    // A side channel of equal channels holds 0.
    const int64_t value = side ? 0 : f.Value;
    bits.Put(static_cast<uint64_t>(value) & mask, width);
  }
  // The CRC-16 runs over whole bytes, so the zero padding must be in place before it.
  bits.Align();
  std::vector<uint8_t> frame = bits.bytes;
  const uint16_t crc = FlacCrc16(frame.data(), frame.size());
  frame.push_back(static_cast<uint8_t>(crc >> 8));
  frame.push_back(static_cast<uint8_t>(crc));
  return frame;
}

std::vector<uint8_t> Block(bool last, int type, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> block(4);
  WriteBE32(block.data(), (last ? 0x80000000u : 0u) | static_cast<uint32_t>(type) << 24 |
                              static_cast<uint32_t>(body.size() & 0xFFFFFF));
  block.insert(block.end(), body.begin(), body.end());
  return block;
}

std::vector<uint8_t> StreamInfoBody(uint32_t minBlock, uint32_t maxBlock, uint32_t minFrame, uint32_t maxFrame,
                                    uint32_t rate, uint32_t channels, uint32_t bits, uint64_t total) {
  // The last 16 bytes, the MD5 of the samples, stay zero, which means unknown.
  std::vector<uint8_t> body(34, 0);
  WriteBE(body.data(), minBlock, 2);
  WriteBE(body.data() + 2, maxBlock, 2);
  WriteBE(body.data() + 4, minFrame, 3);
  WriteBE(body.data() + 7, maxFrame, 3);
  // Packs 20 bits of rate, 3 of channels, 5 of sample size and 36 of total. Channels and bits are
  // stored less one, so neither may be 0.
  WriteBE(body.data() + 10,
          uint64_t{rate} << 44 | uint64_t{channels - 1} << 41 | uint64_t{bits - 1} << 36 | (total & 0xFFFFFFFFFull), 8);
  return body;
}

// Blocks are copied as they come: the caller sets the last flag through Block.
std::vector<uint8_t> Stream(const std::vector<std::vector<uint8_t>>& blocks, const std::vector<Frame>& frames) {
  std::vector<uint8_t> out = {'f', 'L', 'a', 'C'};
  for (const auto& block : blocks) out.insert(out.end(), block.begin(), block.end());
  for (const Frame& f : frames) {
    const std::vector<uint8_t> bytes = MakeFrame(f);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

namespace {

// Prefers a code that implies the size: 1152 is 576 << 1, so code 3. Others, such as 500, are
// spelled out in the header through 6 or 7.
int SizeCodeFor(uint32_t size) {
  for (int code = 8; code <= 15; ++code) {
    if (size == (256u << (code - 8))) return code;
  }
  if (size == 192) return 1;
  for (int code = 2; code <= 5; ++code) {
    if (size == (576u << (code - 2))) return code;
  }
  return size <= 256 ? 6 : 7;
}

}  // namespace

std::vector<uint8_t> FixedStream(uint32_t count, uint32_t blockSize, uint32_t lastSize) {
  std::vector<Frame> frames;
  uint64_t total = 0;
  for (uint32_t i = 0; i < count; ++i) {
    Frame f;
    f.Number = i;
    f.BlockSize = (i + 1 == count && lastSize) ? lastSize : blockSize;
    f.SizeCode = SizeCodeFor(f.BlockSize);
    f.Value = static_cast<int32_t>(i % 251) - 125;
    total += f.BlockSize;
    frames.push_back(f);
  }
  // Needs at least one frame. Later frames can outgrow the first, by a longer number (two bytes
  // from 128 on) or a spelled-out last size, hence the 4 spare bytes.
  const size_t frameBytes = MakeFrame(frames[0]).size();
  return Stream({Block(true, 0, StreamInfoBody(blockSize, blockSize, 0, static_cast<uint32_t>(frameBytes + 4), 44100, 2,
                                              16, total))},
                frames);
}

std::vector<uint8_t> VariableStream(uint32_t count, const std::vector<uint32_t>& sizes) {
  std::vector<Frame> frames;
  uint64_t sample = 0;
  uint32_t smallest = 65535, largest = 0;
  for (uint32_t i = 0; i < count; ++i) {
    Frame f;
    f.Blocking = true;
    // The number is the frame's first sample: sizes 1152 and 576 give 0, 1152, 1728. `sizes` must
    // not be empty.
    f.Number = sample;
    f.BlockSize = sizes[i % sizes.size()];
    f.SizeCode = SizeCodeFor(f.BlockSize);
    f.Value = static_cast<int32_t>(i % 251) - 125;
    sample += f.BlockSize;
    smallest = std::min(smallest, f.BlockSize);
    largest = std::max(largest, f.BlockSize);
    frames.push_back(f);
  }
  return Stream({Block(true, 0, StreamInfoBody(smallest, largest, 0, 0, 44100, 2, 16, sample))}, frames);
}

}  // namespace flacsynth
