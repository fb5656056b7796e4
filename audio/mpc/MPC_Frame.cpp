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

// A frame's bits in place, read from the first on through a 64-bit cache that holds the
// next 32 to 64 bits at its top. A read that would pass the frame's end fails at once, so
// the bits after the frame never decide anything.
class FrameReader {
public:
  explicit FrameReader(const MPC_BitSpan& bits) : Bits(bits), Length(static_cast<int>(bits.Length)) { Seek(0); }

  // n bits (1 to 32).
  bool Read(int n, int& value) {
    if (Position + n > Length) return false;
    value = static_cast<int>(Cache >> (64 - n));
    Drop(n);
    return true;
  }
  bool Decode(const MPC_CodeSet& set, int& value) {
    const uint16_t entry = set.Table[Cache >> (64 - set.TableBits)];
    const int length = entry & 0xFF;
    if (length == 0 || Position + length > Length) return false;
    value = static_cast<int8_t>(entry >> 8);
    Drop(length);
    return true;
  }
  // The next n bits (1 to 32), left in place.
  uint32_t Top(int n) const { return static_cast<uint32_t>(Cache >> (64 - n)); }
  // Steps over n bits; false when they pass the frame's end.
  bool Take(int n) {
    if (Position + n > Length) return false;
    Drop(n);
    return true;
  }
  // Steps over n bits without reading them; the next read must follow Settle.
  bool Skip(int n) {
    Position += n;
    Stale = true;
    return Position <= Length;
  }
  void Settle() {
    if (Stale) Seek(Position);
  }
  // How many of the next bits are ones, up to 32 and within the frame.
  int Ones() const { return std::min(std::countl_one(static_cast<uint32_t>(Cache >> 32)), Length - Position); }
  // Steps over n bits (0 to 32) known to lie within the frame.
  void Pass(int n) { Drop(n); }
  uint32_t Peek(int at, int n) const { return Bits.Peek(at, n); }
  int Pos() const { return Position; }

private:
  void Seek(int at) {
    const int64_t bit = Bits.Offset + at;
    Next = Bits.Words + (bit >> 5);
    const int skew = static_cast<int>(bit & 31);
    Cache = (static_cast<uint64_t>(Next[0]) << 32 | Next[1]) << skew;
    Held = 64 - skew;
    Next += 2;
    Position = at;
    Stale = false;
  }
  void Drop(int n) {
    Cache <<= n;
    Held -= n;
    Position += n;
    if (Held < 32) {
      Cache |= static_cast<uint64_t>(*Next++) << (32 - Held);
      Held += 32;
    }
  }

  MPC_BitSpan Bits;
  int Length;
  uint64_t Cache = 0;
  int Position = 0;
  bool Stale = false;  // Cache is not at Position
  int Held = 0;  // bits of Cache that are the frame's next ones
  const uint32_t* Next = nullptr;  // the word after them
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

// The scale-factor step codes and, after the escape, the scale factor in full, from one look
// at the next 10 bits: the bits taken (low 4 bits; 0 for none), whether the value is in full
// (bit 4) and the step or the value (high byte, signed).
constexpr int ScaleLookBits = 4 + RawScaleBits;
constexpr uint16_t ScaleInFull = 0x10;
const uint16_t* ScaleCodes() {
  static const std::array<uint16_t, 1 << ScaleLookBits> table = [] {
    std::array<uint16_t, 1 << ScaleLookBits> t{};
    const MPC_CodeSet& steps = mpccodes::ScaleStep();
    for (uint32_t look = 0; look < t.size(); ++look) {
      const uint16_t code = steps.Table[look >> (ScaleLookBits - steps.TableBits)];
      const int length = code & 0xFF;
      const int step = static_cast<int8_t>(code >> 8);
      if (length == 0) continue;
      if (step != mpccodes::ScaleEscape) {
        t[look] = static_cast<uint16_t>(length | static_cast<uint8_t>(step) << 8);
      } else if (length + RawScaleBits <= ScaleLookBits) {
        const uint32_t value = look >> (ScaleLookBits - length - RawScaleBits) & MaxRawScale;
        t[look] = static_cast<uint16_t>((length + RawScaleBits) | ScaleInFull | value << 8);
      }
    }
    return t;
  }();
  return table.data();
}

// The scale-factor patterns of both channels of a band from one look at the next 6 bits:
// the bits both codes take (low 4 bits; 0 when the look holds no two codes), the first
// pattern (bits 4-5) and the second (bits 6-7).
constexpr int PatternPairBits = 6;
const uint8_t* PatternPairs() {
  static const std::array<uint8_t, 1 << PatternPairBits> table = [] {
    std::array<uint8_t, 1 << PatternPairBits> t{};
    const MPC_CodeSet& set = mpccodes::ScalePattern();
    const auto code = [&set](uint32_t bits) { return set.Table[bits >> (PatternPairBits - set.TableBits)]; };
    for (uint32_t look = 0; look < t.size(); ++look) {
      const uint16_t first = code(look);
      const int firstLength = first & 0xFF;
      const uint16_t second = code(look << firstLength & ((1u << PatternPairBits) - 1));
      const int length = firstLength + (second & 0xFF);
      if (firstLength == 0 || (second & 0xFF) == 0 || length > PatternPairBits) continue;
      t[look] = static_cast<uint8_t>(length | (first >> 8 & 3) << 4 | (second >> 8 & 3) << 6);
    }
    return t;
  }();
  return table.data();
}

// A scale factor from the one before it (known or not); known is set for one coded in full.
[[gnu::always_inline]] inline bool ReadScale(FrameReader& r, const uint16_t* codes, int reference, int& value,
                                             bool& known) {
  const uint16_t code = codes[r.Top(ScaleLookBits)];
  const int length = code & 0xF;
  if (length == 0 || !r.Take(length)) return false;
  if (code & ScaleInFull) {
    value = code >> 8;
    known = true;
  } else {
    value = reference + static_cast<int8_t>(code >> 8);
  }
  return true;
}

[[gnu::always_inline]] inline bool SkipSamples(FrameReader& r, int resolution) {
  if (resolution <= 0) return true;
  if (resolution >= 8) return r.Skip(SamplesPerBand * (resolution - 1));
  const int perCode = resolution == 1 ? 3 : resolution == 2 ? 2 : 1;
  int set = 0;
  r.Settle();
  if (!r.Read(1, set)) return false;
  const MPC_CodeSet& codes = mpccodes::Samples(resolution, set);
  int value = 0;
  for (int k = 0; k < SamplesPerBand; k += perCode) {
    if (!r.Decode(codes, value)) return false;
  }
  return true;
}

template <typename T>
using ChannelBands = std::array<std::array<T, Bands>, 2>;

// The pieces of Parse, each reading one part of the frame in the frame's order. They are
// inlined into Parse, so that the reader's cache stays in registers.

// Each band's resolution in both channels and its mid/side flag: the number of bands up to
// the last one with a resolution, or -1 when the frame does not read.
template <bool Where>
[[gnu::always_inline]] inline int ReadResolutions(FrameReader& r, int maxBand, bool midSide, ChannelBands<int>& res,
                                                  MPC_FrameLayout* layout) {
  // A copy, which the compiler knows no write changes.
  const MPC_CodeSet resolutionSteps = mpccodes::ResolutionStep();
  int used = 0;
  for (int n = 0; n <= maxBand; ++n) {
    if (n > 0 && res[0][n - 1] == 0 && res[1][n - 1] == 0) {
      // A run of bands silent in both channels: "no change" for each channel and no
      // mid/side bit, one bit a channel.
      const int silent = std::min(r.Ones() / 2, maxBand + 1 - n);
      for (int k = n; k < n + silent; ++k) res[0][k] = res[1][k] = 0;
      r.Pass(2 * silent);
      n += silent;
      if (n > maxBand) break;
    }
    if (n > 0 && r.Top(2) == 3 && r.Take(2)) {
      // Both channels keep the band before's resolution, the commonest case.
      res[0][n] = res[0][n - 1];
      res[1][n] = res[1][n - 1];
    } else {
      for (int ch = 0; ch < 2; ++ch) {
        int value = 0;
        if (n == 0) {
          if (!r.Read(RawResolutionBits, value)) return -1;
        } else {
          int step = 0;
          if (!r.Decode(resolutionSteps, step)) return -1;
          if (step != mpccodes::ResolutionEscape) value = res[ch][n - 1] + step;
          else if (!r.Read(RawResolutionBits, value)) return -1;
        }
        if (value < LowestNoise || value > MaxResolution) return -1;
        res[ch][n] = value;
      }
    }
    if (res[0][n] != 0 || res[1][n] != 0) {
      int joint = 0;
      if (midSide && !r.Read(1, joint)) return -1;
      if constexpr (Where) layout->MidSide[n] = joint != 0;
      used = n + 1;
    }
  }
  return used;
}

// The scale-factor pattern of each band with a resolution.
[[gnu::always_inline]] inline bool ReadPatterns(FrameReader& r, int used, const ChannelBands<int>& res,
                                                ChannelBands<int>& pattern) {
  const MPC_CodeSet patterns = mpccodes::ScalePattern();
  const uint8_t* patternPairs = PatternPairs();
  for (int n = 0; n < used; ++n) {
    const uint8_t pair = patternPairs[r.Top(PatternPairBits)];
    if (res[0][n] != 0 && res[1][n] != 0 && (pair & 0xF) != 0 && r.Take(pair & 0xF)) {
      pattern[0][n] = pair >> 4 & 3;
      pattern[1][n] = pair >> 6;
      continue;
    }
    for (int ch = 0; ch < 2; ++ch) {
      if (res[ch][n] != 0 && !r.Decode(patterns, pattern[ch][n])) return false;
    }
  }
  return true;
}

// One band's scale factors in one channel, stepped from the state's last one, which they
// then replace.
template <bool Where>
[[gnu::always_inline]] inline bool ReadBandScales(FrameReader& r, const uint16_t* scaleCodes, int p, int ch, int n,
                                                  MPC_ScaleState& state, MPC_FrameLayout* layout) {
  std::array<int, 3> s;
  bool known = state.Known[ch][n];
  const int scalesStart = r.Pos();
  if (!ReadScale(r, scaleCodes, state.Last[ch][n], s[0], known)) return false;
  const bool firstKnown = known;
  const int laterStart = r.Pos();
  // Pattern 0: three scale factors; 1: the last two alike; 2: the first two alike; 3: one.
  s[1] = s[0];
  if ((p == 0 || p == 1) && !ReadScale(r, scaleCodes, s[0], s[1], known)) return false;
  s[2] = s[1];
  if ((p == 0 || p == 2) && !ReadScale(r, scaleCodes, s[1], s[2], known)) return false;
  if constexpr (Where) {
    layout->Pattern[ch][n] = p;
    layout->Scale[ch][n] = s;
    layout->FirstKnown[ch][n] = firstKnown;
    layout->ScalesStart[ch][n] = scalesStart;
    layout->LaterScalesStart[ch][n] = laterStart;
    layout->LaterScalesEnd[ch][n] = r.Pos();
  }
  state.Last[ch][n] = s[2];
  state.Known[ch][n] = known;
  return true;
}

template <bool Where>
[[gnu::always_inline]] inline bool ReadScales(FrameReader& r, int used, const ChannelBands<int>& res,
                                              const ChannelBands<int>& pattern, MPC_ScaleState& state,
                                              MPC_FrameLayout* layout) {
  const uint16_t* scaleCodes = ScaleCodes();
  for (int n = 0; n < used; ++n) {
    for (int ch = 0; ch < 2; ++ch) {
      if (res[ch][n] != 0 && !ReadBandScales<Where>(r, scaleCodes, pattern[ch][n], ch, n, state, layout)) {
        return false;
      }
    }
  }
  return true;
}

template <bool Where>
[[gnu::always_inline]] inline bool ReadSamples(FrameReader& r, int used, const ChannelBands<int>& res,
                                               MPC_FrameLayout* layout) {
  for (int n = 0; n < used; ++n) {
    for (int ch = 0; ch < 2; ++ch) {
      if constexpr (Where) layout->SamplesStart[ch][n] = r.Pos();
      if (!SkipSamples(r, res[ch][n])) return false;
      if constexpr (Where) layout->SamplesEnd[ch][n] = r.Pos();
    }
  }
  return true;
}

// Reads a frame from the decoder's state before it (in state) to the state after it, and
// gives the first bit after what it read. With Where, the frame's side information and
// where its parts lie go into layout (zeroed by the caller).
template <bool Where>
bool Parse(const MPC_BitSpan& bits, int maxBand, bool midSide, bool samples, MPC_ScaleState& state,
           MPC_FrameLayout* layout, int& end) {
  FrameReader r(bits);  // a local, so that its cache stays in registers
  ChannelBands<int> res;
  ChannelBands<int> pattern;
  const int used = ReadResolutions<Where>(r, maxBand, midSide, res, layout);
  if (used < 0 || !ReadPatterns(r, used, res, pattern)) return false;
  if (!ReadScales<Where>(r, used, res, pattern, state, layout)) return false;
  if (samples && !ReadSamples<Where>(r, used, res, layout)) return false;
  if constexpr (Where) {
    for (int ch = 0; ch < 2; ++ch) {
      for (int n = 0; n <= maxBand; ++n) layout->Resolution[ch][n] = res[ch][n];
    }
    layout->UsedBands = used;
    layout->End = r.Pos();
  }
  end = r.Pos();
  return true;
}

bool Fits(const MPC_BitSpan& bits, int maxBand) {
  return bits.Words && bits.Length > 0 && maxBand >= 0 && maxBand < Bands;
}

bool Codable(const ChannelBands<int>& res, int ch, int n) {
  const int value = res[ch][n];
  const bool raw = value >= 0 && value <= MaxRawResolution;
  if (n == 0) return raw;
  const int step = value - res[ch][n - 1];
  return raw || (step >= -5 && step < mpccodes::ResolutionEscape);
}

// The rewrite of a frame read into layout, to decode from the decoder's state `from` as the
// source decodes to `after`: the frame's parts written anew in the frame's order.
class FrameRewrite {
public:
  FrameRewrite(const MPC_BitSpan& bits, int maxBand, bool midSide, const MPC_FrameLayout& layout,
               const MPC_ScaleState& after, const MPC_ScaleState& from)
      : Source(bits), MaxBand(maxBand), MidSide(midSide), L(layout), After(after), From(from),
        Res(layout.Resolution) {}

  // Gives silent bands whose carried scale factor differs one, with zero samples. False
  // when a resolution is then left without a code.
  bool RaiseSilentBands() {
    for (int ch = 0; ch < 2; ++ch) {
      for (int n = 0; n <= MaxBand; ++n) {
        const int carried = After.Last[ch][n];
        const bool differs = !From.Known[ch][n] || From.Last[ch][n] != carried;
        if (Res[ch][n] == 0 && After.Known[ch][n] && differs && carried >= 0 && carried <= MaxRawScale) {
          Res[ch][n] = 1;
          Added[ch][n] = true;
        }
      }
      for (int n = 0; n <= MaxBand; ++n) {
        if (Codable(Res, ch, n)) continue;
        // A resolution that its raise of the band before leaves without a code.
        if (n == 0 || !Added[ch][n - 1]) return false;
        Added[ch][n - 1] = false;
        Res[ch][n - 1] = 0;
        n -= 2;
      }
    }
    return true;
  }

  // The rewritten frame's chunks and their length in bits.
  int Write(std::vector<uint32_t>& words) {
    WriteResolutions();
    WritePatterns();
    WriteScales();
    WriteSamples();
    W.Copy(R, L.End, static_cast<int>(Source.Length));
    return W.Finish(words);
  }

  // The rewrite must read back to the source's scale factors; the state it leaves is the
  // source's but for bands it could not mend, which are no longer known.
  bool ReadsBack(const std::vector<uint32_t>& words, int total, MPC_ScaleState& reached) const {
    MPC_FrameLayout check;
    if (!mpcframe::Read(words.data(), total, MaxBand, MidSide, true, From, check, reached)) return false;
    for (int ch = 0; ch < 2; ++ch) {
      for (int n = 0; n <= MaxBand; ++n) {
        const bool mended = n < L.UsedBands && L.Resolution[ch][n] != 0 && !Unmended[ch][n];
        if (mended && check.Scale[ch][n] != L.Scale[ch][n]) return false;
        if (!(After.Known[ch][n] && reached.Known[ch][n] && reached.Last[ch][n] == After.Last[ch][n])) {
          reached.Known[ch][n] = false;
        }
      }
    }
    return true;
  }

private:
  void WriteResolutions() {
    for (int n = 0; n <= MaxBand; ++n) {
      for (int ch = 0; ch < 2; ++ch) {
        const int value = Res[ch][n];
        const int step = n == 0 ? 0 : value - Res[ch][n - 1];
        if (n == 0) {
          W.Put(static_cast<uint32_t>(value), RawResolutionBits);
        } else if (step >= -5 && step < mpccodes::ResolutionEscape) {
          W.PutCode(mpccodes::ResolutionStep(), step);
        } else {
          W.PutCode(mpccodes::ResolutionStep(), mpccodes::ResolutionEscape);
          W.Put(static_cast<uint32_t>(value), RawResolutionBits);
        }
      }
      if (Res[0][n] != 0 || Res[1][n] != 0) {
        if (MidSide) W.Put(L.MidSide[n] ? 1 : 0, 1);
        Used = n + 1;
      }
    }
  }

  void WritePatterns() {
    for (int n = 0; n < Used; ++n) {
      for (int ch = 0; ch < 2; ++ch) {
        if (Res[ch][n] != 0) W.PutCode(mpccodes::ScalePattern(), Added[ch][n] ? 3 : L.Pattern[ch][n]);
      }
    }
  }

  void WriteScales() {
    for (int n = 0; n < Used; ++n) {
      for (int ch = 0; ch < 2; ++ch) {
        if (Res[ch][n] == 0) continue;
        WriteFirstScale(ch, n);
        if (!Added[ch][n]) W.Copy(R, L.LaterScalesStart[ch][n], L.LaterScalesEnd[ch][n]);
      }
    }
  }

  // A band's first scale factor in full where it is known, else stepped from `from`'s.
  void WriteFirstScale(int ch, int n) {
    const int first = Added[ch][n] ? After.Last[ch][n] : L.Scale[ch][n][0];
    const int step = first - From.Last[ch][n];
    const bool stepCoded =
        From.Known[ch][n] && step != mpccodes::ScaleEscape && mpccodes::Find(mpccodes::ScaleStep(), step) != nullptr;
    if ((Added[ch][n] || L.FirstKnown[ch][n]) && first >= 0 && first <= MaxRawScale) {
      W.PutCode(mpccodes::ScaleStep(), mpccodes::ScaleEscape);
      W.Put(static_cast<uint32_t>(first), RawScaleBits);
    } else if (L.FirstKnown[ch][n] && stepCoded) {
      W.PutCode(mpccodes::ScaleStep(), step);
    } else {
      // Stepped from a value no one knows, or beyond a full code: left as it is.
      Unmended[ch][n] = true;
      W.Copy(R, L.ScalesStart[ch][n], L.LaterScalesStart[ch][n]);
    }
  }

  void WriteSamples() {
    const MPC_Code* silent = mpccodes::Find(mpccodes::Samples(1, 1), SilentTriple);
    for (int n = 0; n < Used; ++n) {
      for (int ch = 0; ch < 2; ++ch) {
        if (Added[ch][n]) {
          W.Put(1, 1);
          for (int k = 0; k < SamplesPerBand; k += 3) W.Put(silent->Bits, silent->Length);
        } else if (n < L.UsedBands) {
          W.Copy(R, L.SamplesStart[ch][n], L.SamplesEnd[ch][n]);
        }
      }
    }
  }

  const MPC_BitSpan& Source;
  const int MaxBand;
  const bool MidSide;
  const MPC_FrameLayout& L;
  const MPC_ScaleState& After;
  const MPC_ScaleState& From;
  const FrameReader R{Source};
  ChunkWriter W;
  ChannelBands<int> Res;
  ChannelBands<bool> Added{};
  ChannelBands<bool> Unmended{};  // bands whose first scale factor was copied as it stands
  int Used = 0;
};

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
  int end = 0;
  return Parse<true>(bits, maxBand, midSide, samples, after, &layout, end);
}

bool Read(const uint32_t* bits, int length, int maxBand, bool midSide, bool samples, const MPC_ScaleState& before,
          MPC_FrameLayout& layout, MPC_ScaleState& after) {
  const MPC_ChunkSpan span(bits, length);
  return Read(span.Span(), maxBand, midSide, samples, before, layout, after);
}

bool Follow(const MPC_BitSpan& bits, int maxBand, bool midSide, MPC_ScaleState& state) {
  if (!Fits(bits, maxBand)) return false;
  int end = 0;
  return Parse<false>(bits, maxBand, midSide, true, state, nullptr, end) && bits.Length - end < UnreadLimit;
}

bool Rewrite(const uint32_t* bits, int length, int maxBand, bool midSide, const MPC_ScaleState& before,
             const MPC_ScaleState& from, std::vector<uint32_t>& out, int& outLength, MPC_ScaleState& reached) {
  const MPC_ChunkSpan span(bits, length);
  return Rewrite(span.Span(), maxBand, midSide, before, from, out, outLength, reached);
}

bool Rewrite(const MPC_BitSpan& bits, int maxBand, bool midSide, const MPC_ScaleState& before,
             const MPC_ScaleState& from, std::vector<uint32_t>& out, int& outLength, MPC_ScaleState& reached) {
  MPC_FrameLayout layout;
  MPC_ScaleState after;
  if (!Read(bits, maxBand, midSide, true, before, layout, after)) return false;
  FrameRewrite rewrite(bits, maxBand, midSide, layout, after, from);
  if (!rewrite.RaiseSilentBands()) return false;
  std::vector<uint32_t> words;
  const int total = rewrite.Write(words);
  if (total >= FrameLimit || !rewrite.ReadsBack(words, total, reached)) return false;
  out = std::move(words);
  outLength = total;
  return true;
}

}  // namespace mpcframe
