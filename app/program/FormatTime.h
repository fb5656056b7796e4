#pragma once
// A time in milliseconds as the track grid and the track editor show it: "mm:ss.mmm",
// "ss.mmm" with zero minutes omitted, "mm:ss" or "ss" without milliseconds. Minutes
// never become hours. Negative, infinite and not-a-number times, and times too large
// to count, give "(null)".
#include <string>

std::u16string FormatTime(bool withMilliseconds, bool omitZeroMinutes, double milliseconds);
