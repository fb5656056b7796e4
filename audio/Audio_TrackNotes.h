#pragma once
// Where a splitter's notes of its source go (see Audio_Splitter): the track it writes
// (Audio_TrackWrite), on whichever thread that is. The splitter knows no more of it.
#include <cstdint>
#include <string>
#include <string_view>

class Audio_TrackNotes {
public:
  virtual void NoteDamage(int64_t first, int64_t end, int64_t units, std::u16string_view unit, int64_t bytes) = 0;
  virtual void NoteUnitDamage(int64_t units, std::u16string_view unit, int64_t bytes, int64_t leading) = 0;
  virtual void NoteDamageText(std::u16string detail) = 0;
  virtual void NoteTrackFailure(std::u16string why) = 0;
  virtual void NoteEndsEarly(int64_t at) = 0;

protected:
  ~Audio_TrackNotes() = default;
};
