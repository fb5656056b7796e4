#include "audio/Audio_TrackCut.h"

#include <algorithm>

#include "audio/Audio_Splitter.h"

namespace {

bool IsWritten(SplitStatus status) { return status == SplitStatus::Ok || status == SplitStatus::Damaged; }

}  // namespace

Audio_TrackCut::Audio_TrackCut() = default;

Audio_TrackCut::~Audio_TrackCut() = default;

void Audio_TrackCut::Run(const std::atomic<bool>& stop, const std::function<void()>& changed) {
  try {
    Status = Cut(stop, changed);
  } catch (...) {
    Error = std::current_exception();
    Status = SplitStatus::OutputFailed;
  }
  try {
    if (Cutter) Cutter->Close();
  } catch (...) {
    // The outcome is set; the splitter's files close with it below.
  }
  Cutter.reset();
  SamplesDone.store(End - First);
  Done.store(true);
  changed();
}

SplitStatus Audio_TrackCut::Cut(const std::atomic<bool>& stop, const std::function<void()>& changed) {
  if (!Cutter) return Status;
  Audio_Splitter& s = *Cutter;
  s.OnStopRequest = [&stop] { return stop.load(); };
  s.OnProgress = [this, &changed](int64_t position, int64_t total) {
    NoteProgress(position, total);
    changed();
  };
  if (stop.load()) return SplitStatus::Stopped;
  // The same FILE, read again: what it gives must be what the loop planned the track from.
  if (!s.Open(Source) || s.PrepareFile() != SplitStatus::Ok || s.GetStreamParameters() != Params ||
      std::max<int64_t>(0, s.GetSampleTotal()) != Total)
    return SplitStatus::InputDamaged;
  // Gives the loop the scale the format reports its progress in.
  s.ResetProgress();
  if (!s.Audio_Writer::OutputFile) return SplitStatus::OutputFailed;
  s.TrackTags = Tags;
  s.TrackGoesOn = false;
  SplitStatus status = SplitStatus::OutputFailed;
  if (s.StartTrack(Output.GetTempPath())) {
    status = End > First ? s.CopyRange(First, End) : SplitStatus::Ok;
    if (IsWritten(status)) {
      const SplitStatus finished = s.FinishTrack();
      if (!IsWritten(finished)) status = finished;
      else if (finished == SplitStatus::Damaged) status = finished;
      // Closing fails when any write failed (a full disk).
      if (IsWritten(status) && !s.Audio_Writer::OutputFile->Close()) status = SplitStatus::OutputFailed;
    }
  }
  if (!IsWritten(status)) {
    s.AbandonTrack();
    s.Audio_Writer::OutputFile->Close();
  }
  return status;
}

void Audio_TrackCut::NoteProgress(int64_t position, int64_t total) {
  if (total <= 0 || Total <= 0) return;
  ProgressTotal.store(total);
  // The position within the FILE, as a sample of it, relative to the stretch.
  const double sample = static_cast<double>(position) / static_cast<double>(total) * static_cast<double>(Total);
  const double done = std::clamp(sample - static_cast<double>(First), 0.0, static_cast<double>(End - First));
  SamplesDone.store(static_cast<int64_t>(done));
}
