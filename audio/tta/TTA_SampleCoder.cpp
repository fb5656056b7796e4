/*
 * Turns a frame's bits into samples and samples into bits, with one adaptive state per stream.
 * Decoding reads a Rice value, unfolds its sign, undoes filter and prediction, and then restores
 * the channels; encoding takes these steps in reverse. Both directions must update Sum0, Sum1, K0,
 * K1 and Last with the same values, or the samples after the first difference come out wrong.
 */
#include "audio/tta/TTA_SampleCoder.h"

#include <limits>

#include "audio/tta/TTA_FloatSplit.h"

namespace TTALib {

namespace {

constexpr uint32_t MaxUnary = std::numeric_limits<uint32_t>::max();

}  // namespace

SampleCoder::SampleCoder(const TTAHeader& header)
    : Float(header.IsFloat()),
      SampleBytes(header.SampleBytes()),
      StreamCount(header.Streams()),
      States(static_cast<size_t>(StreamCount)),
      Work(static_cast<size_t>(StreamCount)) {
  ResetStates();
}

void SampleCoder::ResetStates() {
  for (TTAChannelState& st : States) st.Reset(SampleBytes);
}

bool SampleCoder::DecodeFrame(BitReader& bits, uint32_t samples, int32_t* out) {
  ResetStates();
  const int S = StreamCount;
  for (uint32_t n = 0; n < samples; ++n, out += S) {
    for (int j = 0; j < S; ++j) {
      TTAChannelState& st = States[static_cast<size_t>(j)];
      uint32_t unary = 0;
      if (!bits.ReadUnary(unary, MaxUnary)) return false;
      const bool upper = unary > 0;
      const uint32_t k = upper ? st.K1 : st.K0;
      if (upper) --unary;
      // A shift count above 31 is refused first; the 64-bit product then shows whether the run is
      // too long for a 32-bit value.
      if (k > 31 || (uint64_t{unary} << k) > std::numeric_limits<uint32_t>::max()) return false;
      uint64_t v = (uint64_t{unary} << k) + bits.ReadBits(static_cast<int>(k));
      if (v > std::numeric_limits<uint32_t>::max()) return false;
      // A run above zero marks a value of at least 2^K0. With K0 = 3 and K1 = 2, 13 is coded as 13
      // - 8 = 5: run 2, low bits 1. Here (1 << 2) + 1 = 5 adapts K1, then 8 is added back. K0 must
      // still be the old one, so it adapts afterwards.
      if (upper) {
        TTAChannelState::Adapt(st.Sum1, st.K1, static_cast<uint32_t>(v));
        v += uint64_t{1} << st.K0;
        if (v > std::numeric_limits<uint32_t>::max()) return false;
      }
      const uint32_t u = static_cast<uint32_t>(v);
      TTAChannelState::Adapt(st.Sum0, st.K0, u);
      // Odd values are positive and even ones zero or negative: 13 gives 7, 6 gives -3.
      const int32_t r = Wrap((u & 1) ? (u >> 1) + 1 : 0u - (u >> 1));
      const int32_t value = AddWrap(st.FilterDecode(r), st.Prediction());
      st.Last = value;
      out[j] = value;
      if (Float && (j & 1)) out[j - 1] = static_cast<int32_t>(JoinFloat(out[j - 1], out[j]));
    }
    if (!Float && S > 1) {
      // The last stream is restored first, while its neighbour still holds a difference. Stereo
      // 10, 16 is stored as 6, 13: 13 + 6 / 2 = 16, then 16 - 6 = 10.
      out[S - 1] = AddWrap(out[S - 1], out[S - 2] / 2);
      for (int j = S - 2; j >= 0; --j) out[j] = SubWrap(out[j + 1], out[j]);
    }
    if (bits.Overrun()) return false;
  }
  return !bits.Overrun();
}

// The states are not reset here, so the caller must call ResetStates at each frame's start, where
// DecodeFrame resets too.
void SampleCoder::Encode(BitWriter& bits, uint32_t samples, const int32_t* in) {
  const int S = StreamCount;
  int32_t* v = Work.data();
  for (uint32_t n = 0; n < samples; ++n, in += S) {
    if (Float) {
      for (int j = 0; j < S; j += 2) SplitFloat(static_cast<uint32_t>(in[j]), v[j], v[j + 1]);
    } else if (S > 1) {
      for (int j = 0; j < S - 1; ++j) v[j] = SubWrap(in[j + 1], in[j]);
      v[S - 1] = SubWrap(in[S - 1], v[S - 2] / 2);
    } else {
      v[0] = in[0];
    }
    for (int j = 0; j < S; ++j) {
      TTAChannelState& st = States[static_cast<size_t>(j)];
      const int32_t predicted = SubWrap(v[j], st.Prediction());
      st.Last = v[j];
      const int32_t r = st.FilterEncode(predicted);
      uint32_t u = r > 0 ? 2 * static_cast<uint32_t>(r) - 1 : 0u - 2 * static_cast<uint32_t>(r);
      const uint32_t k0 = st.K0;
      TTAChannelState::Adapt(st.Sum0, st.K0, u);
      if (uint64_t{u} < (uint64_t{1} << k0)) {
        bits.Reserve(8);
        bits.WriteBits(0, 1);
        bits.WriteBits(u, static_cast<int>(k0));
        continue;
      }
      u -= uint32_t{1} << k0;
      const uint32_t k1 = st.K1;
      TTAChannelState::Adapt(st.Sum1, st.K1, u);
      // The extra 1 keeps the run above zero, which tells the decoder that 2^k0 was taken off.
      const uint32_t unary = (k1 >= 32 ? 0 : u >> k1) + 1;
      bits.Reserve(unary / 8 + 16);
      bits.WriteUnary(unary);
      bits.WriteBits(u, static_cast<int>(k1));
    }
  }
}

}  // namespace TTALib
