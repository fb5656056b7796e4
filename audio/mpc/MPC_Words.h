#pragma once
// The stream's 32-bit words are little-endian in the file: this turns a word between its
// file form and the machine's (the same swap both ways).
#include <bit>
#include <cstdint>

inline uint32_t MPC_LittleEndianWord(uint32_t word) {
  if constexpr (std::endian::native == std::endian::big) {
    return (word >> 24) | (word >> 8 & 0xFF00u) | (word << 8 & 0xFF0000u) | (word << 24);
  }
  return word;
}
