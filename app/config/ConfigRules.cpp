/*
 * Turns typed text and check states into usable values and enable flags, keeping no state between
 * calls.
 */
#include "app/config/ConfigRules.h"

#include <climits>

#include "baselib/TrimText.h"
#include "platform/Numbers.h"
#include "sheetwork/config/ConfigValues.h"

std::u16string NormalizeDiscMask(std::u16string_view text) {
  if (TrimText(text).empty()) return std::u16string(DefaultDiscMask);
  return std::u16string(text);
}

std::u16string NormalizeHiddenTime(std::u16string_view text) {
  const std::optional<int64_t> number = ParseInt(text);
  // The upper bound keeps the cast in HiddenTimeSeconds lossless: "3000000000" exceeds INT_MAX and
  // becomes "20".
  if (!number || *number <= 0 || *number > INT_MAX) return std::u16string(DefaultHiddenTime);
  return IntToText(*number);
}

// The dereference relies on normalised text parsing again, as a number from 1 to INT_MAX.
int HiddenTimeSeconds(std::u16string_view text) { return static_cast<int>(*ParseInt(NormalizeHiddenTime(text))); }

ConfigEnables ConfigEnableRules(const ConfigChecks& checks) {
  ConfigEnables enables;
  enables.M3UMask = checks.M3U;
  enables.M3UMaskValue = checks.M3U && checks.M3UMask;
  enables.NewCueMask = checks.NewCue;
  enables.NewCueMaskValue = checks.NewCue && checks.NewCueMask;
  enables.DirPath = checks.DirPath;
  return enables;
}

int SelectedDirChoice(bool dirNone, bool dirLast, bool dirPath) {
  // Tested from last to first, so dirLast and dirPath both set give 2.
  if (dirPath) return 2;
  if (dirLast) return 1;
  if (dirNone) return 0;
  return -1;
}
