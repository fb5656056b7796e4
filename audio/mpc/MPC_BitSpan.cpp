/*
 * Converts between packed spans and the reader's chunks, whose last partial chunk is
 * right-aligned.
 */
#include "audio/mpc/MPC_BitSpan.h"

void MPC_BitSpan::ToChunks(uint32_t* out) const {
  const int64_t full = Length / 32;
  for (int64_t k = 0; k < full; ++k) out[k] = Peek32(32 * k);
  const int rest = static_cast<int>(Length % 32);
  if (rest != 0) out[full] = Peek(32 * full, rest);
}

MPC_ChunkSpan::MPC_ChunkSpan(const uint32_t* chunks, int64_t length) {
  if (!chunks || length <= 0) return;
  const int64_t full = length / 32;
  const int rest = static_cast<int>(length % 32);
  Words.assign(chunks, chunks + full + (rest != 0 ? 1 : 0));
  // For 40 bits the last chunk moves up by 24. A full last chunk skips this, as a shift by 32 is
  // undefined.
  if (rest != 0) Words.back() <<= 32 - rest;
  Words.resize(Words.size() + MPC_BitSpan::Slack, 0);
  Length = length;
}
