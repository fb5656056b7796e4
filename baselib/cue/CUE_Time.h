#pragma once
// A time in CD frames (75 a second); -1 is unset.
#include <string>
#include <string_view>

#include "baselib/cue/CUE_Base.h"

class CUE_Time : public CUE_Base {
public:
  static constexpr int FramesPerSecond = 75;
  static constexpr int FramesPerMinute = 4500;

  CUE_Time() = default;
  explicit CUE_Time(int frames) { SetFrames(frames); }
  CUE_Time(const CUE_Time& other) = default;
  CUE_Time& operator=(const CUE_Time& other);

  // "m:ss:ff" (minutes >= 0, seconds 0..59, frames 0..74, the last two at most two
  // digits); anything else, or minutes too large to hold in frames, gives unset.
  void Parse(std::u16string_view text);
  void SetFrames(int frames);  // negative values become -1
  void SetMs(double ms);       // rounded to the nearest frame; negative, NaN or huge: unset
  int GetFrames() const { return Frames; }
  bool IsSet() const { return Frames >= 0; }
  void Reset() { Frames = -1; }

  // Nearest frame, halves away from zero (so -1 ms gives -1); NaN or out of range: -1.
  static int MsToFrames(double ms);
  static long double FramesToMs(int frames);
  long double GetMs() const;  // -1 when unset

  // "%02d:%02d:%02d" (minutes may take more digits); "(null)" when unset.
  std::u16string Format() const;
  std::u16string ToText(int level) const override;

  int Frames = -1;
};
