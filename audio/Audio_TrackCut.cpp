#include "audio/Audio_TrackCut.h"

#include <algorithm>
#include <utility>

#include "audio/Audio_Splitter.h"
#include "audio/Audio_UnitMark.h"

Audio_TrackCut::Audio_TrackCut(Plan plan) : Track(plan.Track), P(std::move(plan)) {}

Audio_TrackCut::~Audio_TrackCut() = default;

void Audio_TrackCut::Run(const std::stop_token& stop, const std::function<void()>& changed) {
  try {
    Cut(stop, changed);
  } catch (...) {
    Error = std::current_exception();
  }
  try {
    if (Cutter) Cutter->Close();
  } catch (...) {
    // The outcome is set; the splitter's files close with it below.
  }
  Cutter.reset();
  if (Error) Track.Fail(nullptr, SplitStatus::OutputFailed);
  if (!P.ByUnits) SamplesDone.store(StretchSamples());
  Done.store(true);
  changed();
}

int64_t Audio_TrackCut::StretchSamples() const {
  const Audio_TrackWrite::Plan& t = P.Track;
  const int64_t first = std::clamp<int64_t>(t.First, 0, P.Total);
  const int64_t end = std::clamp<int64_t>(t.End, 0, P.Total);
  return std::max<int64_t>(0, end - first);
}

void Audio_TrackCut::Cut(const std::stop_token& stop, const std::function<void()>& changed) {
  if (!Cutter) return;
  Audio_Splitter& s = *Cutter;
  s.OnStopRequest = [stop] { return stop.stop_requested(); };
  if (s.OnStopRequest()) return Track.Fail(&s, SplitStatus::Stopped);
  // Made here, on the cut's thread, not by the loop: making a folder and its files waits
  // for the file system, and the loop walks and places the tracks meanwhile.
  if (!Track.BeginOutput(P.OutputRoot)) return Track.Fail(&s, SplitStatus::OutputFailed);
  if (!OpenSource(s)) return Track.Fail(&s, SplitStatus::InputDamaged);
  // Only the track's own progress counts, not what a reader reports of its opening scan
  // (the whole FILE, at once).
  s.OnProgress = [this, &changed](int64_t position, int64_t total) {
    NoteProgress(position, total);
    changed();
  };
  // Gives the loop the scale the format reports its progress in.
  s.ResetProgress();
  if (!s.Audio_Writer::OutputFile) return Track.Fail(&s, SplitStatus::OutputFailed);
  if (!Track.Start(s, false)) return;
  if (P.ByUnits) CopyUnits(s);
  else Track.CopyTrack(s, P.Total);
  Track.Finish(s);
}

bool Audio_TrackCut::OpenSource(Audio_Splitter& s) {
  // The same open file, read again: what it gives must be what the loop planned the track
  // from; a file changed in place since is refused.
  if (!P.Source) return false;
  s.SameFileAs = P.Source;
  if (!s.Open(P.Source->Path) || s.PrepareFile() != SplitStatus::Ok || s.GetStreamParameters() != P.Track.Params)
    return false;
  if (P.ByUnits) return s.ResumeUnits();
  return std::max<int64_t>(0, s.GetSampleTotal()) == P.Total;
}

void Audio_TrackCut::CopyUnits(Audio_Splitter& s) {
  int64_t position = P.UnitsFrom;
  int64_t soundEnd = position;  // after the last unit that was not damage
  bool lastDamaged = false;
  while (position < P.Track.End && Track.Writing()) {
    if (s.StopRequested()) return Track.Fail(&s, SplitStatus::Stopped);
    int64_t samples = 0;
    const Audio_Splitter::UnitStatus unit = s.ReadUnit(samples);
    if (unit != Audio_Splitter::UnitStatus::Unit) {
      // The FILE's audio ends inside the track (a FILE's last track ends with it), or ends
      // with damage.
      return Track.UnitsEnded(unit == Audio_Splitter::UnitStatus::Damaged, lastDamaged, soundEnd, position);
    }
    s.StepProgress(false);
    const int64_t end = position + std::max<int64_t>(0, samples);
    const bool sound = Track.TakeUnit(s, position, end);
    lastDamaged = !sound;
    position = end;
    SamplesDone.store(position - P.UnitsFrom);
    if (sound) soundEnd = position;
  }
}

void Audio_TrackCut::NoteProgress(int64_t position, int64_t total) {
  if (total <= 0) return;
  if (P.ByUnits) {
    // The track's stretch of the FILE is known only as its units go by: its part of the
    // progress is the samples of the units read since the mark (CopyUnits).
    ProgressTotal.store(total);
    return;
  }
  if (P.Total <= 0) return;
  ProgressTotal.store(total);
  // The position within the FILE, as a sample of it, relative to the stretch.
  const double sample = static_cast<double>(position) / static_cast<double>(total) * static_cast<double>(P.Total);
  const double first = static_cast<double>(std::clamp<int64_t>(P.Track.First, 0, P.Total));
  const double done = std::clamp(sample - first, 0.0, static_cast<double>(StretchSamples()));
  SamplesDone.store(static_cast<int64_t>(done));
}
