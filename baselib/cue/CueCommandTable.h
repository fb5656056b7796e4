#pragma once
// The thirteen cue-sheet commands with their token counts.
#include <array>

struct CueCommandInfo {
  const char16_t* Keyword;
  int Count;      // tokens including the keyword: > 0 exactly, < 0 at least |Count|, 0 any
  bool Tokenize;  // false: the rest of the line is one token
};

extern const std::array<CueCommandInfo, 13> CueCommandTable;
