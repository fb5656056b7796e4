#pragma once
// The 126 standard genre names indexed by the ID3v1 genre byte: 0-79 the ID3v1 list,
// 80-125 its common extension. Constant; readable from any thread.
#include <array>
#include <cstdint>
#include <string_view>

inline constexpr uint8_t GenreCount = 126;

extern const std::array<std::u16string_view, GenreCount> GenreTable;
