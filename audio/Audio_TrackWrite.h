#pragma once
// One track of a split being written: where it lies, what its source lacked (damage, an
// early end), what of it was written, its temporary output, and its finish. The loop runs
// it on its own splitter, one track after the other, or a track cut runs it on a splitter
// of its own on a worker thread: both go through the same steps here, and the loop alone
// places the finished tracks and reports them, in sheet order.
//
// The notes of the splitter that writes the track come here (see Audio_Splitter). Damage
// and early ends are timed in milliseconds from the track's start; a unit's damage may
// reach past the track's end (SpillEnd), and the next track then lacks its start.
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "audio/Audio_SplitReport.h"
#include "audio/Audio_StreamParameters.h"
#include "audio/Audio_TrackDamage.h"
#include "audio/Audio_TrackNotes.h"
#include "baselib/tags/ANY_Tags.h"
#include "platform/FileIdentity.h"
#include "platform/PlacedFile.h"

class Audio_Splitter;
class OutputDirectory;

class Audio_TrackWrite final : public Audio_TrackNotes {
public:
  static constexpr int64_t NoEnd = std::numeric_limits<int64_t>::max();
  // True for a file of the sheet, which no output may replace.
  using SourceCheck = std::function<bool(const FileIdentity&)>;

  // What the loop planned for the track.
  struct Plan {
    int FileIndex = -1;
    int TrackIndex = -1;
    int OverallIndex = -1;
    std::u16string Path;  // as OnTrack gave it
    ANY_Tags Tags;
    Audio_StreamParameters Params;  // its own FILE's
    // Its stretch in samples of its own FILE, [First, End); End is NoEnd where it runs to
    // the FILE's end or on into the next FILE.
    int64_t First = 0;
    int64_t End = NoEnd;
    // Its start in milliseconds of its own FILE (past that FILE's length where it begins
    // in the next one): damage and early ends are timed from there.
    double StartMs = 0;
  };

  explicit Audio_TrackWrite(Plan plan);
  ~Audio_TrackWrite();
  Audio_TrackWrite(const Audio_TrackWrite&) = delete;
  Audio_TrackWrite& operator=(const Audio_TrackWrite&) = delete;

  const Plan& GetPlan() const { return P; }

  // ---- Begin. The output path must be one: OutputFailed without a path or an output
  // file, OutputIsSource where the path names a file of the sheet; Ok else.
  SplitStatus Admit(const Audio_Splitter& s, const SourceCheck& isSource);
  // Makes the temporary file, when it is not made yet; false when it cannot be.
  bool BeginOutput(const OutputDirectory* root);
  // The splitter's notes come to this track from now on, and the output is opened on it;
  // goesOn: the track's end lies in the next FILE. False when the output failed.
  bool Start(Audio_Splitter& s, bool goesOn);
  // The track goes on in the next FILE, whose samples start at baseMs of its own FILE
  // (nullopt when that FILE's length is not known), in [first, end) of that FILE.
  void GoOn(Audio_Splitter& s, std::optional<double> baseMs, int64_t first, int64_t end);

  // ---- Write. Samples [first, end) of the open FILE, as far as its `total` reach.
  void CopyStretch(Audio_Splitter& s, int64_t first, int64_t end, int64_t total);
  // The track's own stretch of its own FILE; one the sheet ends past the audio holds the
  // FILE's end.
  void CopyTrack(Audio_Splitter& s, int64_t total);
  // The unit the splitter read last, samples [position, end) of the open FILE, goes to the
  // track when its stretch holds the unit's first sample. False when it was damage.
  bool TakeUnit(Audio_Splitter& s, int64_t position, int64_t end);
  // The FILE's units ended at `position` (cutOff: it cannot be read on; lastDamaged: the
  // last units were damage, the last sound one ending at soundEnd): a track the audio does
  // not reach to its end holds the FILE's early end.
  void UnitsEnded(bool cutOff, bool lastDamaged, int64_t soundEnd, int64_t position);
  // The output is dropped and the track fails with `status`, unless it failed before.
  void Fail(Audio_Splitter* s, SplitStatus status);

  // ---- Finish. Completes and closes the output; a track of which nothing is there while
  // the audio ended early is dropped as AudioEndsEarly, one of the tracks it does not reach.
  void Finish(Audio_Splitter& s);
  // Damage of the track before reached into this one up to sample spillEnd.
  void LeadIn(int64_t spillEnd);
  // A stop was noticed before the track was placed: it is dropped as Stopped.
  void Stop();
  // Moves the finished output to its name and reports the track, once.
  void Place(Audio_Splitter& s, const SourceCheck& isSource);

  // ---- What the splitter notes of the track's source (see Audio_Splitter).
  void NoteDamage(int64_t first, int64_t end, int64_t units, std::u16string_view unit, int64_t bytes) override;
  void NoteUnitDamage(int64_t units, std::u16string_view unit, int64_t bytes, int64_t leading) override;
  void NoteDamageText(std::u16string detail) override;
  void NoteTrackFailure(std::u16string why) override { Failure = std::move(why); }
  void NoteEndsEarly(int64_t at) override;

  SplitStatus Status() const { return Outcome; }
  bool Writing() const { return Open; }
  bool Crosses() const { return GoesOn; }
  // Where the FILE's audio ended early, in samples of the open FILE; -1 when it did not.
  int64_t EndsAt() const { return EndsAtSample; }
  // Where damage noted in this track reached past its end; -1 when none did.
  int64_t SpillEnd() const { return SpillEndSample; }

private:
  void NoteWritten(int64_t first, int64_t end);
  // Sample s of the open FILE in milliseconds of the track's own FILE, and from its start.
  std::optional<double> OwnFileMs(int64_t s) const;
  double TrackMs(int64_t s) const;
  void Report(Audio_Splitter& s);

  Plan P;
  int64_t First = 0;  // the track's stretch in samples of the open FILE
  int64_t End = NoEnd;
  std::optional<double> BaseMs = 0.0;  // where the open FILE starts in ms of its own FILE
  bool Carried = false;                // the open FILE is not the track's own
  bool GoesOn = false;
  bool Open = false;  // its output is open on a splitter
  bool Told = false;  // reported
  SplitStatus Outcome = SplitStatus::Ok;
  double WrittenStartMs = -1;  // what of it was written (see Audio_SplitReport)
  double WrittenEndMs = -1;
  Audio_TrackDamage Damage;
  std::u16string Failure;  // why it could not be written, when its format said
  int64_t EndsAtSample = -1;
  int64_t SpillEndSample = -1;
  int64_t UnitStart = 0;  // the unit written last: its samples of the open FILE
  int64_t UnitEnd = 0;
  PlacedFile Output;
};
