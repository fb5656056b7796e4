#pragma once
// What a track's source lacked while the track was written: damaged stretches (dropped,
// turned to silence, or copied as they are) and an early end of the audio. Times are in
// milliseconds of the track, from its start. Its text is the Detail of a Damaged track.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Audio_TrackDamage {
public:
  // A stretch [startMs, endMs) of the track: `units` units named `unit` ("frame"; 0 when
  // not known) and `bytes` of the source (0 when not known).
  void Add(double startMs, double endMs, int64_t units, std::u16string_view unit, int64_t bytes);
  // Damage of the unit before the track reached into it, up to endMs: told first, as if
  // noted before anything else of the track.
  void LeadIn(double endMs);
  // A format's step said the track is damaged without saying where.
  void MarkDamaged() { Marked = true; }
  // A format's own words for damage it met, told after the rest.
  void AddText(std::u16string text);
  // The audio ends at atMs of the track, before the track does. Stretches noted from there
  // on are that end itself, not damage inside what was written.
  void EndsEarly(double atMs);

  bool Any() const { return Marked || EndMs >= 0 || !Stretches.empty() || !Texts.empty(); }
  // E.g. "12 frames (8204 bytes) damaged at 58.20-60.00 s; audio ends early at 61.07 s".
  std::u16string Text() const;

private:
  struct Stretch {
    double StartMs;
    double EndMs;
    int64_t Units;
    std::u16string_view Unit;
    int64_t Bytes;
  };
  // Enough to say how much and where; a source broken throughout still gets one text.
  static constexpr size_t MaxStretches = 4096;

  std::vector<Stretch> Stretches;
  int64_t UncountedUnits = 0;  // units of stretches beyond MaxStretches
  int64_t UncountedBytes = 0;
  double UncountedEndMs = -1;
  double EndMs = -1;  // where the audio ends early; -1 when it does not
  bool Marked = false;
  std::u16string Texts;
};
