#pragma once
// One track of a FILE cut on a splitter of its own, on a worker thread: that splitter reads
// the file the loop's splitter has open and writes the track (Audio_TrackWrite) into a
// temporary file the cut makes in the track's folder. A unit format's splitter goes on from
// the mark the loop's walk left where the track's first unit begins, and copies units as the
// unit loop does. The loop alone places the file and reports the track, in sheet order.
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <stop_token>

#include "audio/Audio_Executor.h"
#include "audio/Audio_SplitReport.h"
#include "audio/Audio_TrackWrite.h"
#include "audio/Audio_UnitMark.h"

class Audio_Splitter;
class CBinFileReader;
class OutputDirectory;

class Audio_TrackCut {
public:
  // What the split loop plans before the cut runs.
  struct Plan {
    Audio_TrackWrite::Plan Track;
    // The FILE, as the loop's own splitter has it open: the cut reads that open file, so
    // that a name that leads to another file by now changes nothing.
    const CBinFileReader* Source = nullptr;
    int64_t Total = 0;  // samples of the FILE
    // A unit format's track: where its first unit begins, marked by the loop's walk (the
    // mark makes the cutter), and that unit's first sample.
    Audio_UnitMark Mark;
    int64_t UnitsFrom = 0;
    bool ByUnits = false;
    // The split's output folder, under which the cut makes the track's temporary file.
    const OutputDirectory* OutputRoot = nullptr;
  };

  explicit Audio_TrackCut(Plan plan);
  ~Audio_TrackCut();
  Audio_TrackCut(const Audio_TrackCut&) = delete;
  Audio_TrackCut& operator=(const Audio_TrackCut&) = delete;

  // Runs the cut on the calling thread (an executor's job); it ends early as Stopped once
  // stop is. changed is called after each progress report and when the cut is done. The
  // cutter is deleted at the end, so a finished cut holds no decoder or buffers while it
  // waits for its turn.
  void Run(const std::stop_token& stop, const std::function<void()>& changed);

  const Plan& GetPlan() const { return P; }
  // A cut of the same track, not begun: the plan, no outcome.
  std::unique_ptr<Audio_TrackCut> Renewed() const { return std::make_unique<Audio_TrackCut>(P); }
  // The track's samples of the FILE, for the progress of a range format's cut.
  int64_t StretchSamples() const;

  // The track; the loop's once Done is set.
  Audio_TrackWrite Track;
  std::unique_ptr<Audio_Splitter> Cutter;  // made when a thread is free for the cut
  bool Submitted = false;                  // handed to a thread (the loop's own flag)
  // The cut's job once submitted: its own stop ends this cut alone as Stopped (its track is
  // cut again later), the split's stop ends it with the others.
  Audio_Executor::Handle Job;
  // Cut while no other track of the FILE had an output beside it: a failed output is then
  // the track's own, not the space the others took (the loop's own flag).
  bool Alone = false;

  // Samples of the stretch done so far (bytes of the FILE for a unit format's track), for
  // the loop's progress, and the progress scale the cutter reports in (bytes or blocks of
  // the FILE).
  std::atomic<int64_t> SamplesDone{0};
  std::atomic<int64_t> ProgressTotal{0};
  std::atomic<bool> Done{false};
  std::exception_ptr Error;  // what the cutter threw (a tag's text); the loop passes it on

private:
  void Cut(const std::stop_token& stop, const std::function<void()>& changed);
  // Opens the FILE on the cutter as the loop read it; false when it differs now.
  bool OpenSource(Audio_Splitter& s);
  // The unit loop over the track's stretch, from the mark: a unit goes to the track that
  // holds its first sample.
  void CopyUnits(Audio_Splitter& s);
  void NoteProgress(int64_t position, int64_t total);

  const Plan P;
};
