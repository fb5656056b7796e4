#include "audio/mpc/MPC_Frame.h"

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

// Bits of a frame in ReadBits' chunks.
class ChunkReader {
public:
  ChunkReader(const uint32_t* words, int length) : Words(words), Length(length), Full(length / 32 * 32) {}

  int Bit(int at) const {
    if (at >= Length) return 0;
    const uint32_t word = Words[at / 32];
    const int shift = at < Full ? 31 - at % 32 : Length - Full - 1 - at % 32;
    return static_cast<int>(word >> shift & 1);
  }
  // n bits (at most 32) at a position; zero bits past the end.
  uint32_t Peek(int at, int n) const {
    if (n <= 0) return 0;
    if (at >= 0 && at + n <= Full) {
      const int word = at / 32;
      const int offset = at % 32;
      uint64_t both = static_cast<uint64_t>(Words[word]) << 32;
      if (offset + n > 32) both |= Words[word + 1];
      return static_cast<uint32_t>(both >> (64 - offset - n) & ((uint64_t{1} << n) - 1));
    }
    uint32_t value = 0;
    for (int i = 0; i < n; ++i) value = value << 1 | static_cast<uint32_t>(Bit(at + i));
    return value;
  }
  // n bits (at most 32) from the position; zero bits past the end, which Ok then refuses.
  uint32_t Read(int n) {
    const uint32_t value = Peek(Pos, n);
    Pos += n;
    return value;
  }
  bool Decode(const MPC_CodeSet& set, int& value) {
    const int shortIndex = set.Prefix[Peek(Pos, MPC_CodeSet::PrefixBits)];
    if (shortIndex >= 0) return Take(set.Codes[shortIndex], value);
    for (int i = 0; i < set.Count; ++i) {
      const MPC_Code& code = set.Codes[i];
      if (code.Length > MPC_CodeSet::PrefixBits && Peek(Pos, code.Length) == code.Bits) return Take(code, value);
    }
    return false;
  }
  bool Ok() const { return Pos <= Length; }

  int Pos = 0;

private:
  bool Take(const MPC_Code& code, int& value) {
    Pos += code.Length;
    value = code.Value;
    return Pos <= Length;
  }

  const uint32_t* Words;
  int Length;
  int Full;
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
  void Copy(const ChunkReader& from, int start, int end) {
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
bool ReadScale(ChunkReader& r, int reference, int& value, bool& known) {
  int step = 0;
  if (!r.Decode(mpccodes::ScaleStep(), step)) return false;
  if (step == mpccodes::ScaleEscape) {
    value = static_cast<int>(r.Read(RawScaleBits));
    known = true;
  } else {
    value = reference + step;
  }
  return r.Ok();
}

bool SkipSamples(ChunkReader& r, int resolution) {
  if (resolution <= 0) return true;
  if (resolution >= 8) {
    r.Pos += SamplesPerBand * (resolution - 1);
    return r.Ok();
  }
  const int perCode = resolution == 1 ? 3 : resolution == 2 ? 2 : 1;
  const MPC_CodeSet& set = mpccodes::Samples(resolution, static_cast<int>(r.Read(1)));
  int value = 0;
  for (int k = 0; k < SamplesPerBand; k += perCode) {
    if (!r.Decode(set, value)) return false;
  }
  return true;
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

bool Read(const uint32_t* bits, int length, int maxBand, bool midSide, bool samples, const MPC_ScaleState& before,
          MPC_FrameLayout& layout, MPC_ScaleState& after) {
  if (!bits || length <= 0 || maxBand < 0 || maxBand >= MPC_ScaleState::Bands) return false;
  ChunkReader r(bits, length);
  layout = MPC_FrameLayout{};
  after = before;
  for (int n = 0; n <= maxBand; ++n) {
    for (int ch = 0; ch < 2; ++ch) {
      int res = 0;
      if (n == 0) {
        res = static_cast<int>(r.Read(RawResolutionBits));
      } else {
        int step = 0;
        if (!r.Decode(mpccodes::ResolutionStep(), step)) return false;
        res = step == mpccodes::ResolutionEscape ? static_cast<int>(r.Read(RawResolutionBits))
                                                 : layout.Resolution[ch][n - 1] + step;
      }
      if (res < LowestNoise || res > MaxResolution) return false;
      layout.Resolution[ch][n] = res;
    }
    if (layout.Resolution[0][n] != 0 || layout.Resolution[1][n] != 0) {
      if (midSide) layout.MidSide[n] = r.Read(1) != 0;
      layout.UsedBands = n + 1;
    }
  }
  if (!r.Ok()) return false;
  for (int n = 0; n < layout.UsedBands; ++n) {
    for (int ch = 0; ch < 2; ++ch) {
      if (layout.Resolution[ch][n] != 0 && !r.Decode(mpccodes::ScalePattern(), layout.Pattern[ch][n])) return false;
    }
  }
  for (int n = 0; n < layout.UsedBands; ++n) {
    for (int ch = 0; ch < 2; ++ch) {
      if (layout.Resolution[ch][n] == 0) continue;
      auto& s = layout.Scale[ch][n];
      bool known = after.Known[ch][n];
      layout.ScalesStart[ch][n] = r.Pos;
      if (!ReadScale(r, after.Last[ch][n], s[0], known)) return false;
      layout.FirstKnown[ch][n] = known;
      layout.LaterScalesStart[ch][n] = r.Pos;
      const int pattern = layout.Pattern[ch][n];
      // Pattern 0: three scale factors; 1: the last two alike; 2: the first two alike; 3: one.
      if (pattern == 0 || pattern == 1) {
        if (!ReadScale(r, s[0], s[1], known)) return false;
      } else {
        s[1] = s[0];
      }
      if (pattern == 0 || pattern == 2) {
        if (!ReadScale(r, s[1], s[2], known)) return false;
      } else {
        s[2] = s[1];
      }
      layout.LaterScalesEnd[ch][n] = r.Pos;
      after.Last[ch][n] = s[2];
      after.Known[ch][n] = known;
    }
  }
  if (samples) {
    for (int n = 0; n < layout.UsedBands; ++n) {
      for (int ch = 0; ch < 2; ++ch) {
        layout.SamplesStart[ch][n] = r.Pos;
        if (!SkipSamples(r, layout.Resolution[ch][n])) return false;
        layout.SamplesEnd[ch][n] = r.Pos;
      }
    }
  }
  layout.End = r.Pos;
  return r.Ok();
}

bool Rewrite(const uint32_t* bits, int length, int maxBand, bool midSide, const MPC_ScaleState& before,
             const MPC_ScaleState& from, std::vector<uint32_t>& out, int& outLength, MPC_ScaleState& reached) {
  MPC_FrameLayout l;
  MPC_ScaleState after;
  if (!Read(bits, length, maxBand, midSide, true, before, l, after)) return false;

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

  ChunkReader r(bits, length);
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
