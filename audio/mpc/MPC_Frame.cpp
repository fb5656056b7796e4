#include "audio/mpc/MPC_Frame.h"

#include <algorithm>
#include <bit>

#include "audio/mpc/MPC_Codes.h"

namespace {

constexpr int MaxResolution = 17;
constexpr int LowestNoise = -17;  // resolutions below 0 carry scale factors but no sample codes
constexpr int RawResolutionBits = 4;
constexpr int RawScaleBits = 6;
constexpr int MaxRawScale = (1 << RawScaleBits) - 1;
constexpr int MaxRawResolution = (1 << RawResolutionBits) - 1;
constexpr int SamplesPerBand = 36;
constexpr int FrameLimit = 1 << 20;  // a frame's length field has 20 bits
// All three samples 0 in resolution 1's second code set.
constexpr int SilentTriple = 13;

constexpr int Bands = MPC_ScaleState::Bands;

// A frame's bits in place, read from the first on. A read that would pass the frame's end
// fails at once, so the bits after the frame never decide anything.
class FrameReader {
public:
  explicit FrameReader(const MPC_BitSpan& bits) : Bits(bits), Length(static_cast<int>(bits.Length)) {}

  bool Read(int n, int& value) {
    if (Pos + n > Length) return false;
    value = static_cast<int>(Bits.Peek(Pos, n));
    Pos += n;
    return true;
  }
  bool Decode(const MPC_CodeSet& set, int& value) {
    const uint16_t entry = set.Table[Bits.Peek(Pos, set.TableBits)];
    const int length = entry & 0xFF;
    value = static_cast<int8_t>(entry >> 8);
    Pos += length;
    return length != 0 && Pos <= Length;
  }
  bool Skip(int n) {
    Pos += n;
    return Pos <= Length;
  }
  // How many of the next bits are ones, up to 32 and within the frame.
  int Ones() const { return std::min(std::countl_one(Bits.Peek32(Pos)), Length - Pos); }
  uint32_t Peek(int at, int n) const { return Bits.Peek(at, n); }

  int Pos = 0;

private:
  MPC_BitSpan Bits;
  int Length;
};

class ChunkWriter {
public:
  void Put(uint32_t value, int n) {
    for (int i = n - 1; i >= 0; --i) PutBit(static_cast<int>(value >> i & 1));
  }
  bool PutCode(const MPC_CodeSet& set, int value) {
    const MPC_Code* code = mpccodes::Find(set, value);
    if (!code) return false;
    Put(code->Bits, code->Length);
    return true;
  }
  void Copy(const FrameReader& from, int start, int end) {
    for (int at = start; at < end; at += 32) {
      const int n = end - at < 32 ? end - at : 32;
      Put(from.Peek(at, n), n);
    }
  }
  // The chunks and their length in bits.
  int Finish(std::vector<uint32_t>& out) {
    out = Words;
    const int rest = Total % 32;
    if (rest != 0) out.push_back(Word >> (32 - rest));
    return Total;
  }

private:
  void PutBit(int bit) {
    Word |= static_cast<uint32_t>(bit) << (31 - Total % 32);
    if (++Total % 32 == 0) {
      Words.push_back(Word);
      Word = 0;
    }
  }
  std::vector<uint32_t> Words;
  uint32_t Word = 0;
  int Total = 0;
};

// A scale factor from the one before it (known or not); known is set for one coded in full.
bool ReadScale(FrameReader& r, int reference, int& value, bool& known) {
  int step = 0;
  if (!r.Decode(mpccodes::ScaleStep(), step)) return false;
  if (step != mpccodes::ScaleEscape) {
    value = reference + step;
    return true;
  }
  known = true;
  return r.Read(RawScaleBits, value);
}

bool SkipSamples(FrameReader& r, int resolution) {
  if (resolution <= 0) return true;
  if (resolution >= 8) return r.Skip(SamplesPerBand * (resolution - 1));
  const int perCode = resolution == 1 ? 3 : resolution == 2 ? 2 : 1;
  int set = 0;
  if (!r.Read(1, set)) return false;
  const MPC_CodeSet& codes = mpccodes::Samples(resolution, set);
  int value = 0;
  for (int k = 0; k < SamplesPerBand; k += perCode) {
    if (!r.Decode(codes, value)) return false;
  }
  return true;
}

// Reads a frame from the decoder's state before it (in state) to the state after it. With
// Where, the frame's side information and where its parts lie go into layout (zeroed by
// the caller).
template <bool Where>
bool Parse(FrameReader& r, int maxBand, bool midSide, bool samples, MPC_ScaleState& state, MPC_FrameLayout* layout) {
  std::array<std::array<int, Bands>, 2> res;
  std::array<std::array<int, Bands>, 2> pattern;
  int used = 0;
  for (int n = 0; n <= maxBand; ++n) {
    if (n > 0 && res[0][n - 1] == 0 && res[1][n - 1] == 0) {
      // A run of bands silent in both channels: "no change" for each channel and no
      // mid/side bit, one bit a channel.
      const int silent = std::min(r.Ones() / 2, maxBand + 1 - n);
      for (int k = n; k < n + silent; ++k) res[0][k] = res[1][k] = 0;
      r.Pos += 2 * silent;
      n += silent;
      if (n > maxBand) break;
    }
    for (int ch = 0; ch < 2; ++ch) {
      int value = 0;
      if (n == 0) {
        if (!r.Read(RawResolutionBits, value)) return false;
      } else {
        int step = 0;
        if (!r.Decode(mpccodes::ResolutionStep(), step)) return false;
        if (step != mpccodes::ResolutionEscape) value = res[ch][n - 1] + step;
        else if (!r.Read(RawResolutionBits, value)) return false;
      }
      if (value < LowestNoise || value > MaxResolution) return false;
      res[ch][n] = value;
    }
    if (res[0][n] != 0 || res[1][n] != 0) {
      int joint = 0;
      if (midSide && !r.Read(1, joint)) return false;
      if constexpr (Where) layout->MidSide[n] = joint != 0;
      used = n + 1;
    }
  }
  for (int n = 0; n < used; ++n) {
    for (int ch = 0; ch < 2; ++ch) {
      if (res[ch][n] != 0 && !r.Decode(mpccodes::ScalePattern(), pattern[ch][n])) return false;
    }
  }
  for (int n = 0; n < used; ++n) {
    for (int ch = 0; ch < 2; ++ch) {
      if (res[ch][n] == 0) continue;
      std::array<int, 3> s;
      bool known = state.Known[ch][n];
      const int scalesStart = r.Pos;
      if (!ReadScale(r, state.Last[ch][n], s[0], known)) return false;
      const bool firstKnown = known;
      const int laterStart = r.Pos;
      const int p = pattern[ch][n];
      // Pattern 0: three scale factors; 1: the last two alike; 2: the first two alike; 3: one.
      s[1] = s[0];
      if ((p == 0 || p == 1) && !ReadScale(r, s[0], s[1], known)) return false;
      s[2] = s[1];
      if ((p == 0 || p == 2) && !ReadScale(r, s[1], s[2], known)) return false;
      if constexpr (Where) {
        layout->Pattern[ch][n] = p;
        layout->Scale[ch][n] = s;
        layout->FirstKnown[ch][n] = firstKnown;
        layout->ScalesStart[ch][n] = scalesStart;
        layout->LaterScalesStart[ch][n] = laterStart;
        layout->LaterScalesEnd[ch][n] = r.Pos;
      }
      state.Last[ch][n] = s[2];
      state.Known[ch][n] = known;
    }
  }
  if (samples) {
    for (int n = 0; n < used; ++n) {
      for (int ch = 0; ch < 2; ++ch) {
        if constexpr (Where) layout->SamplesStart[ch][n] = r.Pos;
        if (!SkipSamples(r, res[ch][n])) return false;
        if constexpr (Where) layout->SamplesEnd[ch][n] = r.Pos;
      }
    }
  }
  if constexpr (Where) {
    for (int ch = 0; ch < 2; ++ch) {
      for (int n = 0; n <= maxBand; ++n) layout->Resolution[ch][n] = res[ch][n];
    }
    layout->UsedBands = used;
    layout->End = r.Pos;
  }
  return true;
}

bool Fits(const MPC_BitSpan& bits, int maxBand) {
  return bits.Words && bits.Length > 0 && maxBand >= 0 && maxBand < Bands;
}

bool Codable(const std::array<std::array<int, MPC_ScaleState::Bands>, 2>& res, int ch, int n) {
  const int value = res[ch][n];
  const bool raw = value >= 0 && value <= MaxRawResolution;
  if (n == 0) return raw;
  const int step = value - res[ch][n - 1];
  return raw || (step >= -5 && step < mpccodes::ResolutionEscape);
}

}  // namespace

bool MPC_ScaleState::Serves(const MPC_ScaleState& wanted, int maxBand) const {
  for (int ch = 0; ch < 2; ++ch) {
    for (int n = 0; n <= maxBand && n < Bands; ++n) {
      if (wanted.Known[ch][n] && !(Known[ch][n] && Last[ch][n] == wanted.Last[ch][n])) return false;
    }
  }
  return true;
}

namespace mpcframe {

bool Read(const MPC_BitSpan& bits, int maxBand, bool midSide, bool samples, const MPC_ScaleState& before,
          MPC_FrameLayout& layout, MPC_ScaleState& after) {
  if (!Fits(bits, maxBand)) return false;
  layout = MPC_FrameLayout{};
  after = before;
  FrameReader r(bits);
  return Parse<true>(r, maxBand, midSide, samples, after, &layout);
}

bool Read(const uint32_t* bits, int length, int maxBand, bool midSide, bool samples, const MPC_ScaleState& before,
          MPC_FrameLayout& layout, MPC_ScaleState& after) {
  const MPC_ChunkSpan span(bits, length);
  return Read(span.Span(), maxBand, midSide, samples, before, layout, after);
}

bool Follow(const MPC_BitSpan& bits, int maxBand, bool midSide, MPC_ScaleState& state) {
  if (!Fits(bits, maxBand)) return false;
  FrameReader r(bits);
  return Parse<false>(r, maxBand, midSide, true, state, nullptr) && bits.Length - r.Pos < UnreadLimit;
}

bool Rewrite(const uint32_t* bits, int length, int maxBand, bool midSide, const MPC_ScaleState& before,
             const MPC_ScaleState& from, std::vector<uint32_t>& out, int& outLength, MPC_ScaleState& reached) {
  const MPC_ChunkSpan span(bits, length);
  return Rewrite(span.Span(), maxBand, midSide, before, from, out, outLength, reached);
}

bool Rewrite(const MPC_BitSpan& bits, int maxBand, bool midSide, const MPC_ScaleState& before,
             const MPC_ScaleState& from, std::vector<uint32_t>& out, int& outLength, MPC_ScaleState& reached) {
  MPC_FrameLayout l;
  MPC_ScaleState after;
  if (!Read(bits, maxBand, midSide, true, before, l, after)) return false;
  const int length = static_cast<int>(bits.Length);

  // Silent bands whose carried scale factor differs get one, with zero samples.
  auto res = l.Resolution;
  std::array<std::array<bool, MPC_ScaleState::Bands>, 2> added{};
  for (int ch = 0; ch < 2; ++ch) {
    for (int n = 0; n <= maxBand; ++n) {
      const int carried = after.Last[ch][n];
      const bool differs = !from.Known[ch][n] || from.Last[ch][n] != carried;
      if (res[ch][n] == 0 && after.Known[ch][n] && differs && carried >= 0 && carried <= MaxRawScale) {
        res[ch][n] = 1;
        added[ch][n] = true;
      }
    }
    for (int n = 0; n <= maxBand; ++n) {
      if (Codable(res, ch, n)) continue;
      // A resolution that its raise of the band before leaves without a code.
      if (n == 0 || !added[ch][n - 1]) return false;
      added[ch][n - 1] = false;
      res[ch][n - 1] = 0;
      n -= 2;
    }
  }

  const FrameReader r(bits);
  ChunkWriter w;
  std::array<std::array<bool, MPC_ScaleState::Bands>, 2> unmended{};
  int used = 0;
  for (int n = 0; n <= maxBand; ++n) {
    for (int ch = 0; ch < 2; ++ch) {
      const int value = res[ch][n];
      const int step = n == 0 ? 0 : value - res[ch][n - 1];
      if (n == 0) {
        w.Put(static_cast<uint32_t>(value), RawResolutionBits);
      } else if (step >= -5 && step < mpccodes::ResolutionEscape) {
        w.PutCode(mpccodes::ResolutionStep(), step);
      } else {
        w.PutCode(mpccodes::ResolutionStep(), mpccodes::ResolutionEscape);
        w.Put(static_cast<uint32_t>(value), RawResolutionBits);
      }
    }
    if (res[0][n] != 0 || res[1][n] != 0) {
      if (midSide) w.Put(l.MidSide[n] ? 1 : 0, 1);
      used = n + 1;
    }
  }
  for (int n = 0; n < used; ++n) {
    for (int ch = 0; ch < 2; ++ch) {
      if (res[ch][n] != 0) w.PutCode(mpccodes::ScalePattern(), added[ch][n] ? 3 : l.Pattern[ch][n]);
    }
  }
  for (int n = 0; n < used; ++n) {
    for (int ch = 0; ch < 2; ++ch) {
      if (res[ch][n] == 0) continue;
      const int first = added[ch][n] ? after.Last[ch][n] : l.Scale[ch][n][0];
      const int step = first - from.Last[ch][n];
      const bool stepCoded =
          from.Known[ch][n] && step != mpccodes::ScaleEscape && mpccodes::Find(mpccodes::ScaleStep(), step) != nullptr;
      if ((added[ch][n] || l.FirstKnown[ch][n]) && first >= 0 && first <= MaxRawScale) {
        w.PutCode(mpccodes::ScaleStep(), mpccodes::ScaleEscape);
        w.Put(static_cast<uint32_t>(first), RawScaleBits);
      } else if (l.FirstKnown[ch][n] && stepCoded) {
        w.PutCode(mpccodes::ScaleStep(), step);
      } else {
        // Stepped from a value no one knows, or beyond a full code: left as it is.
        unmended[ch][n] = true;
        w.Copy(r, l.ScalesStart[ch][n], l.LaterScalesStart[ch][n]);
      }
      if (!added[ch][n]) w.Copy(r, l.LaterScalesStart[ch][n], l.LaterScalesEnd[ch][n]);
    }
  }
  const MPC_Code* silent = mpccodes::Find(mpccodes::Samples(1, 1), SilentTriple);
  for (int n = 0; n < used; ++n) {
    for (int ch = 0; ch < 2; ++ch) {
      if (added[ch][n]) {
        w.Put(1, 1);
        for (int k = 0; k < SamplesPerBand; k += 3) w.Put(silent->Bits, silent->Length);
      } else if (n < l.UsedBands) {
        w.Copy(r, l.SamplesStart[ch][n], l.SamplesEnd[ch][n]);
      }
    }
  }
  w.Copy(r, l.End, length);
  std::vector<uint32_t> words;
  const int total = w.Finish(words);
  if (total >= FrameLimit) return false;

  // The rewrite must read back to the source's scale factors; the state it leaves is the
  // source's but for bands it could not mend, which are no longer known.
  MPC_FrameLayout check;
  if (!Read(words.data(), total, maxBand, midSide, true, from, check, reached)) return false;
  for (int ch = 0; ch < 2; ++ch) {
    for (int n = 0; n <= maxBand; ++n) {
      const bool mended = n < l.UsedBands && l.Resolution[ch][n] != 0 && !unmended[ch][n];
      if (mended && check.Scale[ch][n] != l.Scale[ch][n]) return false;
      if (!(after.Known[ch][n] && reached.Known[ch][n] && reached.Last[ch][n] == after.Last[ch][n])) {
        reached.Known[ch][n] = false;
      }
    }
  }
  out = std::move(words);
  outLength = total;
  return true;
}

}  // namespace mpcframe
