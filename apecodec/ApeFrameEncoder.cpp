/*
 * Writes one frame as a CRC followed by range-coded residuals. Encode turns PCM into side and mid
 * values (or mono samples), passes them through the predictor and then each channel's filters, and
 * codes the results block by block with EncodeValue. Predictor, filters and value models all
 * restart with each call, matching the decoder's resets. The order of stages mirrors the decoder,
 * so a change here needs the same change there.
 */
#include "apecodec/ApeFrameEncoder.h"

#include <algorithm>

#include "apecodec/ApeCrc.h"
#include "apecodec/ApeLayout.h"
#include "apecodec/ApeRangeEncoder.h"

namespace apecodec {

namespace {

constexpr const uint32_t (&OverflowStart)[22] = ApeOverflowStart3980;
// The table's 22 starts bound 21 intervals, for overflows 0 to 20.
constexpr int ModeledOverflows = 21;
constexpr uint32_t Escape = ApeOverflowEscape;

// The running sum that sets each value's scale.
struct ValueModel {
  uint32_t KSum = (1u << 10) * 16;
};

// Folds the sign into the lowest bit (3 becomes 5, -3 becomes 6), then splits the result by a
// pivot that follows recent magnitudes. At the start KSum is 16384 and the pivot 512, so 300 folds
// to 599: overflow 1, base 87.
void EncodeValue(ApeRangeEncoder& coder, ValueModel& model, int32_t value) {
  const uint32_t folded = value > 0 ? 2u * static_cast<uint32_t>(value) - 1u : 0u - 2u * static_cast<uint32_t>(value);
  const uint32_t pivot = std::max<uint32_t>(model.KSum >> 5, 1u);
  const uint32_t overflow = folded / pivot;
  const uint32_t base = folded - overflow * pivot;

  if (overflow < ModeledOverflows) {
    coder.EncodeShift(OverflowStart[overflow + 1] - OverflowStart[overflow], OverflowStart[overflow], 16);
  } else if (overflow < Escape) {
    // Overflows 21 to 62 get one slot each, 65493 to 65534, right after the table's last start.
    // Slot 65535 is left for the escape.
    coder.EncodeShift(1, 65535 - Escape + overflow, 16);
  } else {
    coder.EncodeShift(1, 65535, 16);
    coder.EncodeBits(overflow >> 16, 16);
    coder.EncodeBits(overflow & 0xFFFF, 16);
  }

  if (pivot < 0x10000) {
    coder.Encode(1, base, pivot);
  } else {
    // The pivot is too large for one step, so base goes out in two parts. The total has one added
    // because the high parts can be equal: pivot 100001 and base 100000 both give 50000 at shift
    // 1.
    int shift = 0;
    while ((pivot >> shift) & ~0xFFFFu) ++shift;
    coder.Encode(1, base >> shift, (pivot >> shift) + 1);
    coder.Encode(1, base & ((1u << shift) - 1), 1u << shift);
  }
  // (folded + 1) / 2 is the value's magnitude. KSum settles near 32 times the mean, so the pivot
  // follows the mean; after 300 it goes from 16384 to 16172.
  model.KSum += (folded + 1) / 2 - ((model.KSum + 16) >> 5);
}

}  // namespace

uint32_t ApeBlocksPerFrame(int level) {
  if (level >= 5000) return 73728 * 16;
  if (level >= 4000) return 73728 * 4;
  return 73728;
}

ApeFrameEncoder::ApeFrameEncoder(int level, int bitsPerSample, int channels)
    : BytesPerSample(bitsPerSample / 8), Channels(channels) {
  const std::vector<ApeFilterStage>& stages = ApeLevelFilters(level);
  for (int c = 0; c < channels; ++c)
    for (auto stage = stages.rbegin(); stage != stages.rend(); ++stage)
      Filters[c].push_back(std::make_unique<ApeNeuralFilter>(stage->Order, stage->FractionBits));
}

int32_t ApeFrameEncoder::Sample(const uint8_t* p) const {
  switch (BytesPerSample) {
    case 1: return static_cast<int32_t>(p[0]) - 128;
    case 2: return static_cast<int16_t>(p[0] | (p[1] << 8));
    default: {
      const uint32_t raw = p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
      // Moving the sample's top bit to bit 31 and back extends the sign: 0xFFFFFF becomes -1.
      return static_cast<int32_t>(raw << 8) >> 8;
    }
  }
}

void ApeFrameEncoder::Encode(const uint8_t* pcm, int blocks, std::vector<uint8_t>& stream) {
  const size_t count = static_cast<size_t>(blocks);
  const int blockAlign = BytesPerSample * Channels;
  const uint32_t crc = ApeCrc32(pcm, count * static_cast<size_t>(blockAlign)) >> 1;
  // Highest byte first. The shift above left the top bit clear, which tells the decoder that no
  // flags follow.
  for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<uint8_t>(crc >> shift));

  // The predictor works on the side difference and the mid value of a stereo pair.
  Predictor.Reset();
  for (int c = 0; c < Channels; ++c) Values[c].resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* block = pcm + i * static_cast<size_t>(blockAlign);
    if (Channels == 2) {
      const int32_t left = Sample(block), right = Sample(block + BytesPerSample);
      const int32_t side = right - left;
      const int32_t mid = left + side / 2;
      Predictor.CompressStereo(side, mid, Values[0][i], Values[1][i]);
    } else {
      Values[0][i] = Predictor.CompressMono(Sample(block));
    }
  }
  for (int c = 0; c < Channels; ++c)
    for (auto& filter : Filters[c]) {
      filter->Reset();
      for (int32_t& value : Values[c]) value = filter->Compress(value);
    }

  ApeRangeEncoder coder(stream);
  ValueModel models[2];
  // Values of both channels alternate, side before mid, as DecodeValues reads them.
  for (size_t i = 0; i < count; ++i)
    for (int c = 0; c < Channels; ++c) EncodeValue(coder, models[c], Values[c][i]);
  coder.Finish();
}

}  // namespace apecodec
