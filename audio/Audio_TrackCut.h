#pragma once
// One track of a FILE cut on a splitter of its own, on a worker thread: that splitter reads
// the file the loop's splitter has open and writes the track's stretch (decoded and encoded again, or copied) into a
// temporary file the cut makes in the track's folder. A unit format's splitter goes on from
// the mark the loop's walk left where the track's first unit begins, and copies units as the
// unit loop does. The loop alone places the file and reports the track, in sheet order.
#include <algorithm>
#include <atomic>
#include <limits>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>

#include "audio/Audio_Executor.h"
#include "audio/Audio_SplitReport.h"
#include "audio/Audio_StreamParameters.h"
#include "audio/Audio_TrackDamage.h"
#include "audio/Audio_TrackNotes.h"
#include "platform/PlacedFile.h"
#include "audio/Audio_UnitMark.h"
#include "baselib/tags/ANY_Tags.h"

class Audio_Splitter;
class CBinFileReader;
class OutputDirectory;

class Audio_TrackCut : public Audio_TrackNotes {
public:
  Audio_TrackCut();
  ~Audio_TrackCut();
  Audio_TrackCut(const Audio_TrackCut&) = delete;
  Audio_TrackCut& operator=(const Audio_TrackCut&) = delete;

  // Runs the cut on the calling thread (an executor's job); it ends early as Stopped once
  // stop is. changed is called after each progress report and when the cut is done. The
  // cutter is deleted at the end, so a finished cut holds no decoder or buffers while it
  // waits for its turn.
  void Run(const std::stop_token& stop, const std::function<void()>& changed);

  // ---- Set by the split loop before the cut runs.
  int FileIndex = -1;
  int TrackIndex = -1;
  int OverallIndex = -1;
  std::u16string Path;  // the track's output path, then the name it was placed under
  ANY_Tags Tags;
  // The FILE, as the loop's own splitter has it open: the cut reads that open file, so that
  // a name that leads to another file by now changes nothing.
  const CBinFileReader* Source = nullptr;
  Audio_StreamParameters Params;  // the FILE's, as the loop's own splitter read them
  int64_t Total = 0;              // samples of the FILE
  int64_t First = 0;              // the track's samples [First, End)
  int64_t End = 0;
  // Where the sheet puts the track: its start in ms of the FILE (damage is timed from
  // there, as the loop times it), and its end in samples (Total for a FILE's last track),
  // past Total when the sheet puts it beyond the audio.
  double StartMs = 0;
  int64_t SheetEnd = 0;
  // A unit format's track: where its first unit begins, marked by the loop's walk, and that
  // unit's first sample. Its End is the FILE's end (NoEnd) for a track that runs there.
  std::unique_ptr<Audio_UnitMark> Mark;
  int64_t UnitsFrom = 0;
  bool ByUnits = false;
  static constexpr int64_t NoEnd = std::numeric_limits<int64_t>::max();
  // The track's temporary file: made by the cut itself as it begins (BeginOutput), under
  // the split's output folder; placed and discarded by the loop alone.
  PlacedFile Output;
  const OutputDirectory* OutputRoot = nullptr;
  // Makes the temporary file, when it is not made yet; false when it cannot be.
  bool BeginOutput() { return Output.Active() || Output.Begin(OutputRoot, Path); }
  std::unique_ptr<Audio_Splitter> Cutter;  // made when a thread is free for the cut
  bool Submitted = false;                  // handed to a thread (the loop's own flag)
  // The cut's job once submitted: its own stop ends this cut alone as Stopped (its track is
  // cut again later), the split's stop ends it with the others.
  Audio_Executor::Handle Job;
  // Cut while no other track of the FILE had an output beside it: a failed output is then
  // the track's own, not the space the others took (the loop's own flag).
  bool Alone = false;
  // A cut of the same track, not begun: the plan, the mark and the output's path, no outcome.
  std::unique_ptr<Audio_TrackCut> Renewed();

  // Samples of the stretch done so far (bytes of the FILE for a unit format's track), for
  // the loop's progress, and the progress scale the cutter reports in (bytes or blocks of
  // the FILE).
  std::atomic<int64_t> SamplesDone{0};
  std::atomic<int64_t> ProgressTotal{0};

  // ---- The outcome, read once Done is set.
  std::atomic<bool> Done{false};
  // Ok, Damaged or a failure; AudioEndsEarly when the audio ended before the track began
  // (no output is left then).
  SplitStatus Status = SplitStatus::Ok;
  std::u16string Detail;   // Damage's text for a track written with damage
  std::u16string Failure;  // why it could not be written, when its format said
  Audio_TrackDamage Damage;
  int64_t EndsAt = -1;  // where the FILE's audio ended early; -1 when it did not
  // A unit format's track: the samples its output plays, [PlaysFrom, PlaysTo); -1 when no
  // unit was written.
  int64_t PlaysFrom = -1;
  int64_t PlaysTo = -1;
  // Where damage noted in this track reached past its end, into the tracks after it; -1
  // when none did.
  int64_t SpillEnd = -1;

  // What the cutter notes of the track's source, as Audio_SplitLoop notes it for the track
  // it writes (see Audio_Splitter). Called on the cut's own thread only.
  void NoteDamage(int64_t first, int64_t end, int64_t units, std::u16string_view unit, int64_t bytes) override;
  // The same for the unit the cutter read last, or for its first `leading` samples.
  void NoteUnitDamage(int64_t units, std::u16string_view unit, int64_t bytes, int64_t leading) override;
  void NoteDamageText(std::u16string detail) override;
  void NoteTrackFailure(std::u16string why) override { Failure = std::move(why); }
  void NoteEndsEarly(int64_t at) override;
  // The samples [StartMs, WrittenEnd()) went to the output: none when the audio ended at
  // or before the track's start.
  bool WroteAny() const { return ByUnits ? PlaysFrom >= 0 : End > First && (EndsAt < 0 || EndsAt > First); }
  int64_t WrittenStart() const { return ByUnits ? PlaysFrom : First; }
  int64_t WrittenEnd() const { return ByUnits ? PlaysTo : EndsAt >= 0 ? std::min(End, EndsAt) : End; }
  std::exception_ptr Error;  // what the cutter threw (a tag's text); the loop passes it on

private:
  SplitStatus Cut(const std::stop_token& stop, const std::function<void()>& changed);
  // Opens the FILE on the cutter as the loop read it; false when it differs now.
  bool OpenSource(Audio_Splitter& s);
  // The unit loop over the track's stretch, from the mark: a unit goes to the track that
  // holds its first sample.
  SplitStatus CopyUnits(Audio_Splitter& s);
  // Drops the output the cutter began; gives status.
  static SplitStatus Abandon(Audio_Splitter& s, SplitStatus status);
  void NoteProgress(int64_t position, int64_t total);
  int64_t UnitStart = 0;      // the unit read last: its samples of the FILE
  int64_t UnitEnd = 0;
  // Sample s of the FILE in milliseconds from the track's start.
  double TrackMs(int64_t s) const;
};
