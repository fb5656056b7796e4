#pragma once
// A run of stream bits where they lie: Length bits from bit Offset of Words, each word's
// bits taken from the most significant down, as the stream stores them. The frames are
// read and copied this way in place, without first taking them apart into chunks.
//
// Whoever hands out a span keeps two readable words after the word that holds its last
// bit, so that a 32-bit look at any bit of it is one 64-bit load; what those words hold
// never counts.
#include <cstdint>
#include <vector>

struct MPC_BitSpan {
  static constexpr int Slack = 2;  // readable words after the span's last word

  const uint32_t* Words = nullptr;
  int64_t Offset = 0;
  int64_t Length = 0;

  // The 32 bits from bit at of the span (at >= 0); bits past its end are whatever follows.
  uint32_t Peek32(int64_t at) const {
    const int64_t bit = Offset + at;
    const uint32_t* w = Words + (bit >> 5);
    const uint64_t both = static_cast<uint64_t>(w[0]) << 32 | w[1];
    return static_cast<uint32_t>(both << (bit & 31) >> 32);
  }
  // n bits (1 to 32) from bit at, right-aligned.
  uint32_t Peek(int64_t at, int n) const { return Peek32(at) >> (32 - n); }

  // The span in the reader's chunk form (see MPC_Reader::ReadBits): 32-bit chunks, the last
  // one right-aligned; out has room for (Length + 31) / 32 words.
  void ToChunks(uint32_t* out) const;
};

// Bits in the chunk form laid out as a span: the last chunk moved up to the top of its
// word, zero bits after the end.
class MPC_ChunkSpan {
public:
  MPC_ChunkSpan(const uint32_t* chunks, int64_t length);
  MPC_BitSpan Span() const { return {Words.data(), 0, Length}; }

private:
  std::vector<uint32_t> Words;
  int64_t Length = 0;
};
