/*
 * Builds Musepack stream-version-7 files from a Stream's settings as strings of '0' and '1', and
 * takes such files apart into the same kind of strings. Make draws one frame after another, puts a
 * 20-bit length before each, adds the end field and, where due, a completing frame, and packs it
 * all into words behind a 24-byte header. Sound frames come from one SoundFrames object whose
 * random state and scale factors run on, so they must be drawn in order. List walks the same
 * layout back.
 */
#include "tests/audio/mpc/Sv7Synth.h"

#include <algorithm>
#include <array>

#include "audio/mpc/MPC_Codes.h"

namespace mpcsynth {

namespace {

constexpr int FrameSamples = 1152;
constexpr int Delay = 481;
constexpr int ExtraMark = 0xEEEEEE;

class BitString {
public:
  void Put(uint64_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) Bits += (value >> i & 1) ? '1' : '0';
  }
  void Append(const std::string& bits) { Bits += bits; }
  // Whole little-endian words, the last one filled with zero bits.
  std::vector<uint8_t> Words() const {
    // Bits fill a word from its top, but its lowest byte goes out first, so the first 8 bits of
    // the string land in the fourth byte.
    std::string bits = Bits;
    while (bits.size() % 32 != 0) bits += '0';
    std::vector<uint8_t> out;
    for (size_t at = 0; at < bits.size(); at += 32) {
      uint32_t word = 0;
      for (size_t i = 0; i < 32; ++i) word = word << 1 | (bits[at + i] == '1' ? 1u : 0u);
      for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(word >> (8 * b)));
    }
    return out;
  }

private:
  std::string Bits;
};

std::string Bits(uint64_t value, int count) {
  std::string s;
  for (int i = count - 1; i >= 0; --i) s += (value >> i & 1) ? '1' : '0';
  return s;
}

// Depends on the index alone, so the same index gives the same bits. The length is 24 to 2623 bits
// and never a multiple of 32: 64 becomes 65.
std::string MarkedFrame(int index) {
  uint32_t state = static_cast<uint32_t>(index) * 2654435761u + 12345u;
  const auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  int length = 24 + static_cast<int>(next() % 2600);
  if (length % 32 == 0) ++length;
  std::string bits = Bits(static_cast<uint32_t>(index) & 0xFFFFFF, 24);
  while (static_cast<int>(bits.size()) < length) bits += (next() & 1) ? '1' : '0';
  return bits;
}

// Sound frames, one after the other, from the decoder's state as they leave it.
class SoundFrames {
public:
  // A xorshift state of 0 would stay 0, hence the set low bit; it makes an even seed and the next
  // odd one, such as 72 and 73, give the same frames. maxBand must be at most 31, the arrays' last
  // index.
  SoundFrames(int maxBand, bool midSide, int rest, uint32_t seed)
      : MaxBand(maxBand), MidSide(midSide), Rest(rest), State(seed | 1u) {
    for (auto& channel : Last) channel.fill(0);
  }

  // Writes the frame in four passes over the bands: resolutions, scale patterns, scale factors,
  // samples. All draw on one random state, so an added draw changes what follows it.
  std::string Next() {
    Bits.clear();
    // With Rest 7, frames 0 to 6 sound, 7 to 13 rest, 14 to 20 sound. Testing Rest first keeps a 0
    // out of the division.
    const bool resting = Rest > 0 && Made++ / Rest % 2 == 1;
    std::array<std::array<int, 32>, 2> res{};
    int used = 0;
    for (int n = 0; n <= MaxBand; ++n) {
      for (int ch = 0; ch < 2; ++ch) {
        // Lower bands mostly carry sound, higher ones come and go.
        const bool on = Below(n < 6 ? 95 : n < 16 ? 70 : 45);
        int value = on ? 1 + static_cast<int>(Random() % (n < 8 ? 15 : 9)) : 0;
        // About half the time a band stays within -5 to 3 of the band below, the steps that have a
        // code of their own; clamping only brings it nearer.
        if (n > 0 && Below(50)) value = std::clamp(res[ch][n - 1] + static_cast<int>(Random() % 9) - 5, 0, 15);
        if (resting && n >= RestingFrom) value = 0;
        res[ch][n] = value;
        if (n == 0) {
          Put(static_cast<uint32_t>(value), 4);
        } else {
          const int step = value - res[ch][n - 1];
          if (step >= -5 && step <= 3) {
            Code(mpccodes::ResolutionStep(), step);
          } else {
            Code(mpccodes::ResolutionStep(), mpccodes::ResolutionEscape);
            Put(static_cast<uint32_t>(value), 4);
          }
        }
      }
      // A band silent in both channels has no mid/side bit; used ends one past the highest band
      // that sounds.
      if (res[0][n] != 0 || res[1][n] != 0) {
        if (MidSide) Put(Random() & 1, 1);
        used = n + 1;
      }
    }
    std::array<std::array<int, 32>, 2> pattern{};
    for (int n = 0; n < used; ++n) {
      for (int ch = 0; ch < 2; ++ch) {
        if (res[ch][n] == 0) continue;
        pattern[ch][n] = static_cast<int>(Random() % 4);
        Code(mpccodes::ScalePattern(), pattern[ch][n]);
      }
    }
    // Pattern 0 writes three factors, 1 and 2 write two, 3 writes one, each coded against the one
    // before it. A silent band leaves Last alone, so after a rest it goes on from its old factor.
    for (int n = 0; n < used; ++n) {
      for (int ch = 0; ch < 2; ++ch) {
        if (res[ch][n] == 0) continue;
        int s = Scale(Last[ch][n], n);
        const int p = pattern[ch][n];
        if (p == 0 || p == 1) s = Scale(s, n);
        if (p == 0 || p == 2) s = Scale(s, n);
        Last[ch][n] = s;
      }
    }
    for (int n = 0; n < used; ++n) {
      for (int ch = 0; ch < 2; ++ch) Samples(res[ch][n]);
    }
    return Bits;
  }
  const std::array<std::array<int, 32>, 2>& Scales() const { return Last; }

private:
  uint32_t Random() {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return State;
  }
  bool Below(int percent) { return static_cast<int>(Random() % 100) < percent; }
  void Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) Bits += (value >> i & 1) ? '1' : '0';
  }
  void Code(const MPC_CodeSet& set, int value) {
    const MPC_Code* code = mpccodes::Find(set, value);
    Put(code->Bits, code->Length);
  }
  // The next scale factor after reference: a small step, now and then a jump written in
  // full; quieter in higher bands, never loud enough to clip.
  int Scale(int reference, int band) {
    // Band 0 keeps to 12 to 40, band 31 to 27 to 55, which fits the six bits of a full factor. A
    // band's first factor steps from 0, reaches 4 at most, and so is always written in full.
    const int low = 12 + band / 2;
    const int high = 40 + band / 2;
    int value = reference + static_cast<int>(Random() % 9) - 4;
    const bool jump = Below(8) || value < low || value > high;
    if (jump) value = low + static_cast<int>(Random() % static_cast<uint32_t>(high - low + 1));
    const int step = value - reference;
    if (!jump && step >= -7 && step <= 7) {
      Code(mpccodes::ScaleStep(), step);
    } else {
      Code(mpccodes::ScaleStep(), mpccodes::ScaleEscape);
      Put(static_cast<uint32_t>(value), 6);
    }
    return value;
  }
  void Samples(int res) {
    if (res <= 0) return;
    if (res >= 8) {
      // Resolutions from 8 up are written without codes: 8 gives 36 raw samples of 7 bits.
      for (int k = 0; k < 36; ++k) Put(Random(), res - 1);
      return;
    }
    const int set = static_cast<int>(Random() & 1);
    Put(static_cast<uint32_t>(set), 1);
    const MPC_CodeSet& codes = mpccodes::Samples(res, set);
    // One code holds three samples at resolution 1 and two at 2, so 12, 18 or 36 codes make up the
    // 36 samples.
    const int perCode = res == 1 ? 3 : res == 2 ? 2 : 1;
    for (int k = 0; k < 36; k += perCode) {
      const MPC_Code& code = codes.Codes[Random() % static_cast<uint32_t>(codes.Count)];
      Put(code.Bits, code.Length);
    }
  }

  static constexpr int RestingFrom = 8;
  int MaxBand;
  bool MidSide;
  int Rest;
  int Made = 0;  // frames made
  uint32_t State;
  std::array<std::array<int, 32>, 2> Last{};
  std::string Bits;
};

void PutWord(std::vector<uint8_t>& out, uint32_t word) {
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(word >> (8 * b)));
}

uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

}  // namespace

std::string SilentFrame(int maxBand) { return std::string(8, '0') + std::string(2 * static_cast<size_t>(maxBand), '1'); }

// 40 gapless frames with 500 in the last give 39 * 1152 + 500 = 45428; not gapless they give 46080
// - 481 = 45599.
int64_t DecodedSamples(int64_t frames, bool gapless, int lastSamples) {
  const int64_t n = gapless ? frames * FrameSamples - FrameSamples + lastSamples : frames * FrameSamples - Delay;
  return n < 0 ? 0 : n;
}

Built Make(const Stream& s) {
  Built built;
  BitString stream;
  stream.Put(static_cast<uint32_t>(s.EncoderVersion), 8);
  SoundFrames sound(s.MaxBand, s.MidSide, s.RestFrames, s.Seed);
  const auto frame = [&](int i) {
    if (s.Marked) return MarkedFrame(i);
    return s.Sound ? sound.Next() : SilentFrame(s.MaxBand);
  };
  for (int i = 0; i < s.Frames; ++i) {
    built.Frames.push_back(frame(i));
    if (s.Sound) built.Scales.push_back(sound.Scales());
    // The garbled bits keep the frame's length, so the frames after it stay in place. The sound
    // state and Scales were taken before, as if the frame were whole, so later frames still step
    // from its factors.
    if (i == s.Garbled) {
      std::string& bits = built.Frames.back();
      const std::string marked = MarkedFrame(i) + MarkedFrame(i + 1) + MarkedFrame(i + 2);
      for (size_t k = 0; k < bits.size(); ++k) bits[k] = marked[k % marked.size()];
    }
    stream.Put(built.Frames.back().size(), 20);
    stream.Append(built.Frames.back());
  }
  if (s.EndField) stream.Put(static_cast<uint32_t>(s.LastSamples) & 0x7FF, 11);
  // A last length of 0 stands for a full frame. 671 + 481 is just 1152 and needs no completing
  // frame; 672 does.
  const bool due = s.Gapless && (s.LastSamples == 0 ? FrameSamples : s.LastSamples) + Delay > FrameSamples;
  if (s.Extra == Stream::ExtraFrame::Always || (s.Extra == Stream::ExtraFrame::Due && due)) {
    built.Extra = frame(ExtraMark);
    stream.Put(built.Extra.size(), 20);
    stream.Append(built.Extra);
  }

  std::vector<uint8_t>& out = built.Bytes;
  out = {'M', 'P', '+', static_cast<uint8_t>(s.MinorVersion << 4 | 7)};
  PutWord(out, static_cast<uint32_t>(s.HeaderFrames >= 0 ? s.HeaderFrames : s.Frames));
  PutWord(out, (static_cast<uint32_t>(s.MaxLevel) & 0xFFFF) | static_cast<uint32_t>(s.RateIndex & 3) << 16 |
                   static_cast<uint32_t>(s.Profile & 15) << 20 | static_cast<uint32_t>(s.MaxBand & 63) << 24 |
                   static_cast<uint32_t>(s.MidSide) << 30);
  PutWord(out, (static_cast<uint32_t>(s.TitlePeak) & 0xFFFF) | (static_cast<uint32_t>(s.TitleGain) & 0xFFFF) << 16);
  PutWord(out, (static_cast<uint32_t>(s.AlbumPeak) & 0xFFFF) | (static_cast<uint32_t>(s.AlbumGain) & 0xFFFF) << 16);
  PutWord(out, (static_cast<uint32_t>(s.LastSamples) & 0x7FF) << 20 | static_cast<uint32_t>(s.Gapless) << 31);
  const std::vector<uint8_t> words = stream.Words();
  out.insert(out.end(), words.begin(), words.end());
  return built;
}

Listing List(const std::vector<uint8_t>& file, int64_t streamBytes) {
  Listing l;
  const size_t end = streamBytes < 0 ? file.size() : static_cast<size_t>(streamBytes);
  if (end < 28 || end > file.size() || file[0] != 'M' || file[1] != 'P' || file[2] != '+') return l;
  l.Version = file[3];
  l.HeaderFrames = WordAt(file, 4);
  const uint32_t w2 = WordAt(file, 8);
  l.RateIndex = static_cast<int>(w2 >> 16 & 3);
  l.Profile = static_cast<int>(w2 >> 20 & 15);
  l.MaxBand = static_cast<int>(w2 >> 24 & 63);
  l.MidSide = (w2 >> 30 & 1) != 0;
  const uint32_t w3 = WordAt(file, 12);
  l.TitlePeak = static_cast<int>(w3 & 0xFFFF);
  // The cast gives the gain its sign: 0xFFFF reads as -1, where a peak stays 65535.
  l.TitleGain = static_cast<int16_t>(w3 >> 16);
  const uint32_t w4 = WordAt(file, 16);
  l.AlbumPeak = static_cast<int>(w4 & 0xFFFF);
  l.AlbumGain = static_cast<int16_t>(w4 >> 16);
  const uint32_t w5 = WordAt(file, 20);
  l.LastFrameLength = static_cast<int>(w5 >> 20 & 0x7FF);
  l.Gapless = (w5 >> 31) != 0;
  l.LowBits = w5 & 0xFFFFF;

  std::string bits;
  for (size_t at = 24; at + 4 <= end; at += 4) bits += Bits(WordAt(file, at), 32);
  size_t p = 0;
  const auto take = [&](size_t n, std::string& out) {
    if (p + n > bits.size()) return false;
    out = bits.substr(p, n);
    p += n;
    return true;
  };
  const auto number = [&](size_t n, int64_t& value) {
    std::string field;
    if (!take(n, field)) return false;
    value = std::stoll(field, nullptr, 2);
    return true;
  };
  int64_t value = 0;
  if (!number(8, value)) return l;
  l.EncoderVersion = static_cast<int>(value);
  // The header's count says where the frames end; when the bits run out first, Frames keeps those
  // read so far and Ok stays false.
  for (int64_t i = 0; i < l.HeaderFrames; ++i) {
    std::string frame;
    if (!number(20, value) || !take(static_cast<size_t>(value), frame)) return l;
    l.Frames.push_back(frame);
  }
  if (!number(11, value)) return l;
  l.EndField = static_cast<int>(value);
  const int last = l.EndField == 0 ? FrameSamples : l.EndField;
  if (l.Gapless && last + Delay > FrameSamples && (!number(20, value) || !take(static_cast<size_t>(value), l.Extra))) {
    return l;
  }
  // Rounds up to whole words: 40 bits take 2 words, so 24 + 8 = 32 bytes.
  l.StreamBytes = 24 + static_cast<int64_t>((p + 31) / 32 * 4);
  l.Ok = true;
  return l;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

}  // namespace mpcsynth
