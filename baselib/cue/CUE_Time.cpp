/*
 * Converts between "m:ss:ff" text, milliseconds and a count of CD frames. Parse scans three
 * numbers and stores a total only when all are in range; SetMs goes through MsToFrames and
 * SetFrames. Bad input ends as -1, the single unset value that IsSet, GetMs and Format go by.
 */
#include "baselib/cue/CUE_Time.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace {

bool IsScanBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// One "%d" (width 0: unlimited) as the C runtime's scanf reads it: blanks skipped,
// then a sign and digits within the width. Values saturate far above any valid time.
bool ScanInt(std::u16string_view text, size_t& pos, int width, int64_t& value) {
  while (pos < text.size() && IsScanBlank(text[pos])) ++pos;
  // Counts the sign as well as the digits, so a sign uses up one place of the width.
  size_t used = 0;
  auto room = [&] { return width == 0 || used < static_cast<size_t>(width); };
  bool negative = false;
  if (pos < text.size() && room() && (text[pos] == u'-' || text[pos] == u'+')) {
    negative = text[pos] == u'-';
    ++pos;
    ++used;
  }
  bool digits = false;
  value = 0;
  while (pos < text.size() && room() && text[pos] >= u'0' && text[pos] <= u'9') {
    // Past this limit digits are still consumed but no longer added, so the value cannot overflow
    // and the scan still ends at the colon.
    if (value < INT64_MAX / 100) value = value * 10 + (text[pos] - u'0');
    ++pos;
    ++used;
    digits = true;
  }
  if (negative) value = -value;
  return digits;
}

bool ScanColon(std::u16string_view text, size_t& pos) {
  if (pos >= text.size() || text[pos] != u':') return false;
  ++pos;
  return true;
}

}  // namespace

CUE_Time& CUE_Time::operator=(const CUE_Time& other) {
  SetFrames(other.Frames);
  return *this;
}

void CUE_Time::Parse(std::u16string_view text) {
  Frames = -1;
  size_t pos = 0;
  int64_t minutes = 0, seconds = 0, frames = 0;
  if (!ScanInt(text, pos, 0, minutes) || !ScanColon(text, pos) || !ScanInt(text, pos, 2, seconds) ||
      !ScanColon(text, pos) || !ScanInt(text, pos, 2, frames))
    return;
  if (minutes < 0 || seconds < 0 || seconds > 59 || frames < 0 || frames > 74) return;
  // Too long to hold: unset rather than wrapped (and checked before the product overflows).
  if (minutes > INT_MAX / FramesPerMinute) return;
  // "03:25:40" gives 3 * 4500 + 25 * 75 + 40 = 15415. The sum needs its own check: 477218 minutes
  // pass the test above, but with 59 seconds they exceed INT_MAX.
  const int64_t total = minutes * FramesPerMinute + seconds * FramesPerSecond + frames;
  if (total > INT_MAX) return;
  Frames = static_cast<int>(total);
}

void CUE_Time::SetFrames(int frames) { Frames = frames < 0 ? -1 : frames; }

int CUE_Time::MsToFrames(double ms) {
  const double x = ms * 75 * 0.001;
  if (!std::isfinite(x)) return -1;
  // 10 ms is 0.75 frames; adding 0.5 gives 1.25, which floor turns into 1.
  const double rounded = x >= 0 ? std::floor(x + 0.5) : std::floor(x - 0.5);
  if (rounded > INT_MAX || rounded < INT_MIN) return -1;
  return static_cast<int>(rounded);
}

void CUE_Time::SetMs(double ms) { SetFrames(ms >= 0 ? MsToFrames(ms) : -1); }

long double CUE_Time::FramesToMs(int frames) {
  return static_cast<long double>(frames) * 1000.0L * (1.0L / 75.0L);
}

long double CUE_Time::GetMs() const { return IsSet() ? FramesToMs(Frames) : -1.0L; }

std::u16string CUE_Time::Format() const {
  if (!IsSet()) return u"(null)";
  // 15415 frames give 3 minutes, 205 % 60 = 25 seconds and 40 frames.
  return ::Format(u"%02d:%02d:%02d", Frames / FramesPerMinute, (Frames / FramesPerSecond) % 60,
                  Frames % FramesPerSecond);
}

std::u16string CUE_Time::ToText(int level) const {
  std::u16string out;
  Indent(out, level);
  return out + Format();
}
