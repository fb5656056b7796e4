/*
 * Splits a millisecond count into minutes, seconds and rounded milliseconds, then picks one of
 * four formats.
 */
#include "app/program/FormatTime.h"

#include <cmath>
#include <cstdint>

#include "platform/Format.h"

std::u16string FormatTime(bool withMilliseconds, bool omitZeroMinutes, double ms) {
  // Beyond this the whole seconds no longer fit the integers below.
  constexpr double Largest = 9.0e18;
  // The negated comparisons also catch not-a-number, for which both comparisons are false.
  if (!(ms >= 0.0) || !(ms < Largest)) return u"(null)";

  int64_t minutes = static_cast<int64_t>(std::floor(ms / 60000.0));
  int64_t seconds = static_cast<int64_t>(std::floor(ms / 1000.0)) % 60;
  int64_t millis = static_cast<int64_t>(std::round(std::fmod(ms, 1000.0)));  // half away from zero
  // Rounding can reach 1000: 59999.6 gives 0 minutes, 59 seconds and 1000 milliseconds, which
  // carries on to 01:00.000.
  while (millis >= 1000) {
    millis -= 1000;
    if (++seconds == 60) {
      seconds = 0;
      ++minutes;
    }
  }

  const bool noMinutes = omitZeroMinutes && minutes == 0;
  if (withMilliseconds) {
    return noMinutes ? Format(u"%02lld.%03lld", seconds, millis)
                     : Format(u"%02lld:%02lld.%03lld", minutes, seconds, millis);
  }
  return noMinutes ? Format(u"%02lld", seconds) : Format(u"%02lld:%02lld", minutes, seconds);
}
