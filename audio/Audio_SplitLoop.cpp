/*
 * Cuts the audio of a cue sheet's FILE entries into tracks, by copying sample ranges (RunRanges)
 * or by handing on units as they are read (RunUnits). Both walk the entries in order: OpenFile
 * takes over the stream's parameters, Plan turns sheet times into a window, and BeginTrack makes
 * the track current until CompleteTrack or EndFileEarly finishes and places it. A current track
 * may outlive its FILE and go on in the next one, so Current and Where are carried from one entry
 * to the next. ToSample depends on Params, so no window may be converted before OpenFile has
 * succeeded.
 */
#include "audio/Audio_SplitLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "audio/Audio_Splitter.h"
#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"

namespace {

constexpr double Infinite = std::numeric_limits<double>::infinity();
constexpr int64_t NoEnd = Audio_TrackWrite::NoEnd;

}  // namespace

// IsSource captures this, so the object must stay where it was built. The splitter and the sheet
// are held by reference and must outlive the loop.
Audio_SplitLoop::Audio_SplitLoop(Audio_Splitter& splitter, const CUE_Sheet& sheet, bool addGaps)
    : S(splitter),
      Sheet(sheet),
      AddGaps(addGaps),
      FileTotal(sheet.FileCount()),
      IsSource([this](const FileIdentity& identity) { return IsSourceIdentity(identity); }) {
  // Each entry stores the number of tracks before it: FILEs with 3 and 2 tracks give 0 and 3, so
  // track index 1 of the second FILE has overall index 4.
  int base = 0;
  for (int f = 0; f < FileTotal; ++f) {
    OverallBase.push_back(base);
    const CUE_File* file = Sheet.GetFile(f);
    base += file->TrackCount();
    // A FILE whose identity cannot be had is left out, so IsSource cannot match it.
    if (auto identity = GetFileIdentity(file->Name.Path)) Sources.push_back(*identity);
  }
  S.Stopped = false;
}

Audio_SplitLoop::~Audio_SplitLoop() {
  try {
    if (Current) Current->Fail(&S, SplitStatus::Stopped);
    // The splitter holds a plain pointer to the track, so it is cleared before the track is
    // destroyed.
    S.Track = nullptr;
    Current.reset();
    S.Close();
    S.ResetTrack();
  } catch (...) {
    // A destructor that runs while an exception passes must not throw again.
  }
}

void Audio_SplitLoop::RunRanges() {
  S.ReportFileProgress(0, FileTotal);
  for (int f = 0; f < FileTotal; ++f) {
    if (OpenFile(f)) {
      // A negative total counts as no samples.
      const int64_t total = std::max<int64_t>(0, S.GetSampleTotal());
      if (Current) {
        // The previous FILE's last track ends here.
        if (S.StopRequested()) return StopRun();
        ContinueTrack();
        // Where was planned while the earlier FILE was open, but its Next times are milliseconds
        // of this FILE and are converted at this FILE's rate.
        Current->CopyStretch(S, ToSample(Where.NextStartMs), ToSample(Where.NextEndMs), total);
        TellIfFailed();
        if (S.Stopped) return StopRun();
        CompleteTrack();
      }
      const CUE_File& file = *Sheet.GetFile(f);
      // The value is the first track left to cut here: 0 when none was cut apart, the track count
      // when none remains. No value means the run was stopped.
      const std::optional<int> sequential = CutTracksApart(f, total);
      if (!sequential) return StopRun();
      bool begun = false;  // a track of this FILE was begun before
      for (int i = *sequential; i < file.TrackCount(); ++i) {
        if (S.StopRequested()) return StopRun();
        const Window where = Plan(file, f, i);
        // A crossing track is exempt because it may begin only in the next FILE; its start is then
        // infinite, which ToSample turns into NoEnd.
        if (!where.Crosses && ToSample(where.StartMs) >= total) {
          ReportFile(SplitStatus::AudioEndsEarly, f, i);
          break;
        }
        std::optional<Audio_TrackRequest> request = S.RequestTrack(Sheet, file, OverallBase[f] + i, i);
        // A track without a request is passed over without a report, and the later ones are still
        // asked for.
        if (!request) continue;
        BeginTrack(f, i, where, std::move(*request));
        ReportNextTrack(begun);
        begun = true;
        Current->CopyTrack(S, total);
        TellIfFailed();
        if (S.Stopped) return StopRun();
        if (Current->EndsAt() >= 0) {
          EndFileEarly(f, i, i + 1 < file.TrackCount());
          break;
        }
        // A crossing track stays current, so the next OpenFile or ContinueTrack decides how it
        // ends.
        if (!where.Crosses) CompleteTrack();
      }
      S.StepProgress(true);
      S.Close();
    }
    S.ReportFileProgress(f + 1, FileTotal);
  }
  FinishRun();
}

void Audio_SplitLoop::RunUnits() {
  S.ReportFileProgress(0, FileTotal);
  for (int f = 0; f < FileTotal; ++f) {
    if (OpenFile(f)) {
      if (!CopyFileUnits(f)) return StopRun();
      S.StepProgress(true);
      S.Close();
    }
    S.ReportFileProgress(f + 1, FileTotal);
  }
  FinishRun();
}

bool Audio_SplitLoop::CopyFileUnits(int f) {
  UnitRun run;
  if (Current) {
    // Position stays 0 and Track stays -1, so once the carried track ends, the first track asked
    // for is this FILE's track 0.
    run.End = ToSample(Where.NextEndMs);
    ContinueTrack();
  } else {
    std::optional<UnitsLeft> apart = CutUnitsApart(f);
    if (!apart) return false;
    if (apart->Done) return true;
    run.Position = run.SoundEnd = apart->Position;
    // AskNextUnitTrack steps forward before it uses the index: with Next 3, Track is set to 2 and
    // becomes 3 there.
    run.Track = apart->Next - 1;
    run.Request = std::move(apart->Request);
  }
  for (;;) {
    if (S.StopRequested()) return false;
    while (run.Asking && (!Current || run.Position >= run.End)) AskNextUnitTrack(run, f);
    // Once no track is left to ask for and the current one has reached its end, the rest of the
    // FILE is not read.
    if (!run.Asking && (!Current || run.Position >= run.End)) break;
    if (!CopyUnit(run)) break;
  }
  EndFileUnits(run, f);
  return true;
}

void Audio_SplitLoop::AskNextUnitTrack(UnitRun& run, int f) {
  const CUE_File& file = *Sheet.GetFile(f);
  // Taken before CompleteTrack, which clears Current.
  const bool after = Current != nullptr;
  std::optional<Audio_TrackRequest> request = std::move(run.Request);
  // Moving from an optional leaves it engaged, so without the reset the same answer would be taken
  // again for the next track.
  run.Request.reset();
  CompleteTrack();
  if (request) ++run.Track;  // asked for already, while the tracks were cut apart
  while (!request && ++run.Track < file.TrackCount())
    request = S.RequestTrack(Sheet, file, OverallBase[f] + run.Track, run.Track);
  if (!request) {
    // Every remaining track was declined, or none was left; Track now equals the track count.
    run.Asking = false;
    return;
  }
  const Window where = Plan(file, f, run.Track);
  BeginTrack(f, run.Track, where, std::move(*request));
  ReportNextTrack(after);
  run.End = Current->GetPlan().End;
}

bool Audio_SplitLoop::CopyUnit(UnitRun& run) {
  int64_t samples = 0;
  const Audio_Splitter::UnitStatus unit = S.ReadUnit(samples);
  if (unit == Audio_Splitter::UnitStatus::End) return false;
  if (unit == Audio_Splitter::UnitStatus::Damaged) {
    run.Cut = true;
    return false;
  }
  S.StepProgress(false);
  // The track changes only between units. From Position 1000, a unit of 500 samples ends at 1500,
  // so a track end at 1200 is noticed at 1500.
  const int64_t end = run.Position + std::max<int64_t>(0, samples);
  const bool sound = !Current || Current->TakeUnit(S, run.Position, end);
  TellIfFailed();
  run.LastDamaged = !sound;
  run.Position = end;
  // A damaged unit that can be read past moves Position but not SoundEnd, so the gap between them
  // measures the damage at the end.
  if (sound) run.SoundEnd = run.Position;
  return true;
}

void Audio_SplitLoop::EndFileUnits(const UnitRun& run, int f) {
  const CUE_File& file = *Sheet.GetFile(f);
  const bool own = Current && Current->GetPlan().FileIndex == f;
  if (Current) Current->UnitsEnded(run.Cut, run.LastDamaged, run.SoundEnd, run.Position);
  const bool more = run.Asking && run.Track + 1 < file.TrackCount();
  if ((Current && Current->EndsAt() >= 0) || run.Cut) {
    EndFileEarly(f, run.Track, more);
    return;
  }
  // Only a crossing track begun in this FILE is kept. One carried in from the FILE before is
  // completed here, so a track spans two FILEs at most.
  if (Current && !(Current->Crosses() && own)) CompleteTrack();
  if (more) ReportFile(SplitStatus::AudioEndsEarly, f, run.Track + 1);
}

bool Audio_SplitLoop::OpenFile(int f) {
  const CUE_File& file = *Sheet.GetFile(f);
  SplitStatus status = SplitStatus::Ok;
  if (!S.Open(file.Name.Path)) {
    status = SplitStatus::FileNotOpened;
  } else {
    status = S.PrepareFile();
    // Without a sample rate, times cannot be converted to samples.
    if (status == SplitStatus::Ok && S.GetStreamParameters().SampleRate == 0) status = SplitStatus::CannotCut;
  }
  if (status != SplitStatus::Ok) {
    S.Close();
    CompleteTrack();  // a track from the previous FILE ends at that FILE's end
    // The format's reason for refusing the FILE goes into the log beside its row.
    ReportFile(status, f, -1, status == SplitStatus::FileNotOpened ? S.OpenRefusal : std::u16string());
    return false;
  }
  if (S.DecodesLossy()) ReportFile(SplitStatus::DecodedLossy, f);
  const Audio_StreamParameters previous = std::move(Params);
  Params = S.GetStreamParameters();
  // Must be worked out before OpenIndex moves on. It holds only when the FILE directly before was
  // opened too and had other parameters; after a FILE that was refused it is false.
  OwnLeadIn = f > 0 && OpenIndex == f - 1 && previous != Params;
  OpenIndex = f;
  SpillEnd = -1;
  // A track keeps the parameters it was planned with, so it cannot take audio of another kind and
  // ends with its own FILE.
  if (Current && Current->GetPlan().Params != Params) CompleteTrack();
  S.ResetProgress();
  return true;
}

void Audio_SplitLoop::ReportNextTrack(bool after) {
  // The progress moves on with every track, also where the format's own throttle reports
  // less often than tracks end.
  if (after) S.ReportProgress(false);
}

void Audio_SplitLoop::ContinueTrack() {
  if (!Current) return;
  // The track's own FILE comes first, to be timed from its start.
  const CUE_File* own = Sheet.GetFile(Current->GetPlan().FileIndex);
  std::optional<double> baseMs;
  if (own && own->Length.IsSet()) baseMs = static_cast<double>(own->Length.GetMs());
  Current->GoOn(S, baseMs, ToSample(Where.NextStartMs), ToSample(Where.NextEndMs));
  TellIfFailed();
}

Audio_SplitLoop::Window Audio_SplitLoop::Plan(const CUE_File& file, int f, int i) const {
  Window where;
  const double start = static_cast<double>(file.GetTrackStart(i, AddGaps));
  const double end = static_cast<double>(file.GetTrackEnd(i));
  where.StartMs = start > 0 ? start : 0;
  // With no track running on into this FILE, the audio before its first track would belong to
  // none, so that track starts at 0.
  if (i == 0 && AddGaps && OwnLeadIn && f == OpenIndex) where.StartMs = 0;
  where.EndMs = Infinite;
  if (i + 1 < file.TrackCount()) {
    // An unknown end means the end of this FILE's audio.
    if (end >= 0) where.EndMs = end;
    return where;
  }
  // The FILE's last track runs to the end of its audio; its end lies in the next FILE when
  // the sheet puts it beyond this FILE's length.
  const double length = file.Length.IsSet() ? static_cast<double>(file.Length.GetMs()) : -1.0;
  // With a length of 180000 ms, a track from 170000 to 185000 crosses and takes 0 to 5000 of the
  // next FILE. One starting at 182000 lies wholly there, from 2000 on. An unset length counts as
  // -1 and rules crossing out.
  if (f + 1 < FileTotal && length >= 0 && end > length) {
    where.Crosses = true;
    where.NextStartMs = std::max(0.0, where.StartMs - length);
    where.NextEndMs = end - length;
    // Set last, because NextStartMs is computed from the finite start.
    if (where.StartMs >= length) where.StartMs = Infinite;  // it begins in the next FILE
  }
  return where;
}

int64_t Audio_SplitLoop::ToSample(double ms) const {
  // Written as a negation so that NaN gives 0 too.
  if (!(ms > 0)) return 0;
  const double sample = std::round(static_cast<double>(Params.SampleRate) * ms / 1000.0);
  // Infinite or huge times become NoEnd, since casting a double beyond the range of int64_t is
  // undefined. At 44100 Hz, 13 ms is 573.3 and rounds to 573.
  return sample < 9.0e18 ? static_cast<int64_t>(sample) : NoEnd;
}

Audio_TrackWrite::Plan Audio_SplitLoop::PlanTrack(int f, int i, const Window& where,
                                                  Audio_TrackRequest request) const {
  Audio_TrackWrite::Plan plan;
  plan.FileIndex = f;
  plan.TrackIndex = i;
  plan.OverallIndex = OverallBase[f] + i;
  plan.Path = std::move(request.Path);
  plan.Tags = std::move(request.Tags);
  plan.Params = Params;
  plan.First = ToSample(where.StartMs);
  // A crossing track has no end in this FILE; ContinueTrack supplies it once the next one is open.
  plan.End = where.EndMs == Infinite || where.Crosses ? NoEnd : ToSample(where.EndMs);
  plan.StartMs = where.StartMs;
  if (where.StartMs == Infinite) {
    // It begins in the next FILE.
    const CUE_File* own = Sheet.GetFile(f);
    // Restores the start on the own FILE's time line: length 180000 plus NextStartMs 2000 gives
    // 182000.
    plan.StartMs = (own && own->Length.IsSet() ? static_cast<double>(own->Length.GetMs()) : 0) + where.NextStartMs;
  }
  return plan;
}

void Audio_SplitLoop::BeginTrack(int f, int i, const Window& where, Audio_TrackRequest request) {
  Current = std::make_unique<Audio_TrackWrite>(PlanTrack(f, i, where, std::move(request)));
  Where = where;
  S.Track = Current.get();
  const SplitStatus admitted = Current->Admit(S, IsSource);
  // A failed track stays current, so its stretch is still passed over and the tracks after it keep
  // their places.
  if (admitted != SplitStatus::Ok) return FailTrack(admitted);
  if (!Current->BeginOutput(S.OutputFolder.get())) return FailTrack(SplitStatus::OutputFailed);
  if (!Current->Start(S, where.Crosses)) return FailTrack(SplitStatus::OutputFailed);
  Current->LeadIn(SpillEnd);
}

void Audio_SplitLoop::CompleteTrack() {
  if (!Current) return;
  Current->Finish(S);
  // FailTrack or TellIfFailed may have placed the track already, so Place has to bear being called
  // again.
  Current->Place(S, IsSource);
  ForgetTrack();
}

void Audio_SplitLoop::FailTrack(SplitStatus status) {
  if (!Current) return;
  Current->Fail(&S, status);
  Current->Place(S, IsSource);
}

void Audio_SplitLoop::TellIfFailed() {
  // A track that fails is told at once; it stays the current one to its end.
  if (Current && !Current->Writing()) Current->Place(S, IsSource);
}

void Audio_SplitLoop::ForgetTrack() {
  if (!Current) return;
  // Keeps the farthest reach, because a later track with less damage must not shorten it: 500
  // followed by -1 stays 500.
  SpillEnd = std::max(SpillEnd, Current->SpillEnd());
  S.Track = nullptr;
  Current.reset();
}

void Audio_SplitLoop::EndFileEarly(int f, int trackIndex, bool more) {
  if (!Current) {
    if (more) ReportFile(SplitStatus::AudioEndsEarly, f, trackIndex + 1);
    return;
  }
  Current->Finish(S);
  Current->Place(S, IsSource);
  // Runs before ForgetTrack because it reads the track. When no track follows, the track count is
  // passed, which yields no row unless this track itself got no audio.
  ReportEndsEarly(f, *Current, more ? trackIndex + 1 : Sheet.GetFile(f)->TrackCount());
  ForgetTrack();
}

void Audio_SplitLoop::ReportEndsEarly(int f, const Audio_TrackWrite& placed, int next) {
  // Nothing of the track placed was there: it is one of the tracks the audio does not reach.
  const int first = placed.Status() == SplitStatus::AudioEndsEarly ? placed.GetPlan().TrackIndex : next;
  // One row names the first track not reached. In a FILE of 5 tracks whose audio ends in index 2,
  // that is 3, or 2 when nothing of that track was there.
  if (first < Sheet.GetFile(f)->TrackCount()) ReportFile(SplitStatus::AudioEndsEarly, f, first);
}

void Audio_SplitLoop::StopRun() {
  // Does nothing without a current track, so a stop between tracks takes the same path.
  FailTrack(SplitStatus::Stopped);
  ForgetTrack();
  S.Close();
  S.ResetTrack();
}

void Audio_SplitLoop::FinishRun() {
  CompleteTrack();
  S.ResetTrack();
  S.ReportFileProgress(FileTotal, FileTotal);
}

bool Audio_SplitLoop::IsSourceIdentity(const FileIdentity& identity) const {
  return std::find(Sources.begin(), Sources.end(), identity) != Sources.end();
}

void Audio_SplitLoop::ReportFile(SplitStatus status, int f, int trackIndex, const std::u16string& detail) {
  // Without a handler, the outcome of a FILE is dropped silently.
  if (!S.OnSplitReport) return;
  S.OnSplitReport(
      Audio_SplitReport{status, f, trackIndex, trackIndex >= 0 ? OverallBase[f] + trackIndex : -1, {}, detail});
}
