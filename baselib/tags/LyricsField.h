#pragma once
// One field of a Lyrics3 v2.00 block: a 3-character id and its raw 8-bit data.
#include <string>

struct LyricsField {
  std::string Id;    // exactly 3 characters
  std::string Data;  // raw bytes; empty for a field of size 0
};
