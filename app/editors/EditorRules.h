#pragma once
// The decisions of the disc and track editors, apart from their widgets.
#include <string>
#include <string_view>
#include <vector>

class TextLine;

// A PREGAP or POSTGAP as typed, in milliseconds; -1 for an empty text or one that fits
// none of "m:s.ms", "s.ms", "m:s", "s" (tried in this order; blanks before a number and
// a sign are accepted, what follows the last number is ignored). Seconds above 59 count
// as 59 and milliseconds above 999 as 999; negative numbers stay negative. A number that
// does not fit 64 bits fits no pattern. A lone "s" of 0 needs the whole text to be an
// integer ("0abc" is no time).
double ParseCueGap(std::u16string_view text);

// The frames a gap of `ms` is stored as: -1 (unset) for a negative or unusable value.
int GapFramesOf(double ms);

// Whether a track-number edit may keep its text: not empty, and its leading decimal
// number is positive.
bool KeepsTrackNumberText(std::u16string_view text);

// The REM lines a comment memo holds: its lines without the empty ones, as typed.
std::vector<std::u16string> MemoRemLines(std::u16string_view memoText);
// Whether the lines equal the REM lines (case-sensitively, in order).
bool SameLines(const std::vector<std::u16string>& lines, const TextLine& rem);
// Replaces the REM lines by the lines, each as plain text.
void PutRemLines(const std::vector<std::u16string>& lines, TextLine& rem);
