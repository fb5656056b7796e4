#pragma once
// New globally unique identifiers: 16 random bytes with the version-4 and variant bits.
#include <array>
#include <cstdint>

std::array<uint8_t, 16> CreateGuid();
