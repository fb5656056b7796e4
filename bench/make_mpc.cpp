// Writes a Musepack stream-version-7 file of SECONDS of 44100 Hz audio for the benchmark:
// frames of pseudo-random bits whose lengths vary around 5000 bits (about 190 kbit/s), so
// frames start at every bit position of their words. The frames do not decode; a split
// copies them bit for bit all the same.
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
  const auto frame = [&] {
    const int length = 4000 + static_cast<int>(next() % 2000);
    bits.Put(static_cast<uint32_t>(length), 20);
    for (int left = length; left > 0; left -= 32) bits.Put(next(), left >= 32 ? 32 : left);
  };
  for (uint32_t i = 0; i < frames; ++i) frame();
  bits.Put(static_cast<uint32_t>(last), 11);
  frame();
  bits.Finish();
  return std::fclose(out) == 0 ? 0 : 1;
}
