#include "platform/NewGuid.h"

#include <random>

std::array<uint8_t, 16> CreateGuid() {
  thread_local std::mt19937_64 engine{[] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }()};
  std::array<uint8_t, 16> guid{};
  for (size_t i = 0; i < guid.size(); i += 8) {
    const uint64_t bits = engine();
    for (size_t k = 0; k < 8; ++k) guid[i + k] = static_cast<uint8_t>(bits >> (8 * k));
  }
  // The version sits in the high half of the third group; stored little-endian, that is byte 7.
  guid[7] = static_cast<uint8_t>((guid[7] & 0x0F) | 0x40);
  guid[8] = static_cast<uint8_t>((guid[8] & 0x3F) | 0x80);
  return guid;
}
