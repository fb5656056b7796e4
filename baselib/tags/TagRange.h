#pragma once
// Where a tag class found or wrote a tag: first byte, last byte (inclusive) and size.
#include <cstdint>

struct TagRange {
  int64_t Start = 0;
  int64_t End = 0;
  int64_t Size = 0;  // End - Start + 1
};
