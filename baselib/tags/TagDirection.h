#pragma once
// Which way Base_Tags::Read searches for a tag from the reader's position.
#include <cstdint>

enum class TagDirection : uint8_t {
  Here = 0,      // this position only
  Forward = 1,   // then one byte later each try
  Backward = 2,  // then one byte earlier each try
};
