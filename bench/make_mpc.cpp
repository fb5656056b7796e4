// Writes a Musepack stream-version-7 file of SECONDS of 44100 Hz audio for the benchmark:
// frames that read as frames, their lower 9 to 11 bands at resolution 8 with random samples
// and one scale factor coded in full, the other bands silent: about 5500 bits a frame
// (some 210 kbit/s), lengths varying, so frames start at every bit position of their words.
// Usage: korvalin_bench_make_mpc OUTPUT SECONDS
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

class Packer {
public:
  explicit Packer(std::FILE* out) : Out(out) {}
  // Appends the low `bits` bits of value (at most 32), most significant first.
  void Put(uint32_t value, int bits) {
    Acc = Acc << bits | (value & (bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1));
    Held += bits;
    if (Held >= 32) {
      Held -= 32;
      Words.push_back(static_cast<uint32_t>(Acc >> Held));
      if (Words.size() == 65536) Drain();
    }
  }
  void Finish() {
    if (Held > 0) Put(0, 32 - Held);
    Drain();
  }

private:
  void Drain() {
    for (uint32_t w : Words) {
      const uint8_t b[4] = {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w >> 16),
                            static_cast<uint8_t>(w >> 24)};
      std::fwrite(b, 1, 4, Out);
    }
    Words.clear();
  }
  std::FILE* Out;
  uint64_t Acc = 0;
  int Held = 0;
  std::vector<uint32_t> Words;
};

void PutWord(std::FILE* out, uint32_t w) {
  const uint8_t b[4] = {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w >> 16),
                        static_cast<uint8_t>(w >> 24)};
  std::fwrite(b, 1, 4, out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT SECONDS\n", argv[0]);
    return 2;
  }
  const long seconds = std::atol(argv[2]);
  const uint32_t frames = static_cast<uint32_t>(seconds * 44100 / 1152 + 1);
  const int last = 700;  // the last frame's samples: a completing frame follows
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out || seconds <= 0) return 1;
  std::fwrite("MP+\x07", 1, 4, out);
  PutWord(out, frames);
  PutWord(out, 10u << 20 | 31u << 24 | 1u << 30);  // 44100 Hz, profile 10, band 31, mid/side
  PutWord(out, 0);
  PutWord(out, 0);
  PutWord(out, static_cast<uint32_t>(last) << 20 | 1u << 31);  // true gapless
  Packer bits(out);
  bits.Put(116, 8);
  uint32_t state = 2463534242u;
  const auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  // The codes used: resolution step 0 "1", the step escape "010111010" (then 4 bits),
  // scale-factor pattern 3 (one for the band) "00", the scale-factor escape "1100" (then 6).
  constexpr int MaxBand = 31;
  constexpr int Resolution = 8;
  constexpr int SampleBits = 36 * (Resolution - 1);
  const auto frame = [&] {
    const int active = 9 + static_cast<int>(next() % 3);
    // Resolutions (the escape to silence in both channels), and a mid/side bit per active band.
    const int header = 8 + 2 * 13 + (2 * MaxBand - 2) + active;
    const int length = header + active * 2 * (2 + 4 + 6 + SampleBits);
    bits.Put(static_cast<uint32_t>(length), 20);
    bits.Put(Resolution << 4 | Resolution, 8);
    bits.Put(next() & 1, 1);
    for (int n = 1; n <= MaxBand; ++n) {
      for (int ch = 0; ch < 2; ++ch) {
        if (n == active) {
          bits.Put(0xBA, 9);
          bits.Put(0, 4);
        } else {
          bits.Put(1, 1);
        }
      }
      if (n < active) bits.Put(next() & 1, 1);
    }
    for (int b = 0; b < 2 * active; ++b) bits.Put(0, 2);
    for (int b = 0; b < 2 * active; ++b) bits.Put(0xC << 6 | (20 + next() % 20), 10);
    for (int b = 0; b < 2 * active; ++b) {
      for (int left = SampleBits; left > 0; left -= 28) bits.Put(next(), left >= 28 ? 28 : left);
    }
  };
  for (uint32_t i = 0; i < frames; ++i) frame();
  bits.Put(static_cast<uint32_t>(last), 11);
  frame();
  bits.Finish();
  return std::fclose(out) == 0 ? 0 : 1;
}
