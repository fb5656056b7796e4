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
constexpr int64_t NoEnd = std::numeric_limits<int64_t>::max();

}  // namespace

Audio_SplitLoop::Audio_SplitLoop(Audio_Splitter& splitter, const CUE_Sheet& sheet, bool addGaps)
    : S(splitter), Sheet(sheet), AddGaps(addGaps), FileTotal(sheet.FileCount()) {
  int base = 0;
  for (int f = 0; f < FileTotal; ++f) {
    OverallBase.push_back(base);
    const CUE_File* file = Sheet.GetFile(f);
    base += file->TrackCount();
    if (auto identity = GetFileIdentity(file->Name.Path)) Sources.push_back(*identity);
  }
  S.Stopped = false;
  S.Notes = this;
}

Audio_SplitLoop::~Audio_SplitLoop() {
  try {
    if (Current && Current->Writing) DropOutput();
    Current.reset();
    CloseFile();
    S.ResetTrack();
    S.Notes = nullptr;
  } catch (...) {
    // A destructor that runs while an exception passes must not throw again.
  }
}

void Audio_SplitLoop::RunRanges() {
  S.ReportFileProgress(0, FileTotal);
  for (int f = 0; f < FileTotal; ++f) {
    if (OpenFile(f)) {
      const int64_t total = std::max<int64_t>(0, S.GetSampleTotal());
      if (Current) {
        // The previous FILE's last track ends here.
        if (S.StopRequested()) return StopRun();
        CopyStretch(ToSample(Current->Where.NextStartMs), ToSample(Current->Where.NextEndMs), total);
        if (S.Stopped) return StopRun();
        CompleteTrack();
      }
      const CUE_File& file = *Sheet.GetFile(f);
      const std::optional<int> sequential = CutTracksApart(f, total);
      if (!sequential) return StopRun();
      bool begun = false;  // a track of this FILE was begun before
      for (int i = *sequential; i < file.TrackCount(); ++i) {
        if (S.StopRequested()) return StopRun();
        const Window where = Plan(file, f, i);
        if (!where.Crosses && ToSample(where.StartMs) >= total) {
          ReportFile(SplitStatus::AudioEndsEarly, f, i);
          break;
        }
        if (!S.RequestTrack(Sheet, file, OverallBase[f] + i, i)) continue;
        BeginTrack(f, i, where);
        ReportNextTrack(begun);
        begun = true;
        const int64_t end = where.EndMs == Infinite ? total : ToSample(where.EndMs);
        CopyStretch(ToSample(where.StartMs), end, total);
        if (S.Stopped) return StopRun();
        // The sheet puts the track's end beyond the audio: it holds the FILE's end.
        if (!where.Crosses && end > total && EndsAt < 0) NoteEndsEarly(total);
        if (EndsAt >= 0) {
          EndFileEarly(f, i, i + 1 < file.TrackCount());
          break;
        }
        if (!where.Crosses) CompleteTrack();
      }
      S.StepProgress(true);
      CloseFile();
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
      CloseFile();
    }
    S.ReportFileProgress(f + 1, FileTotal);
  }
  FinishRun();
}

bool Audio_SplitLoop::CopyFileUnits(int f) {
  UnitRun run;
  if (Current) {
    run.First = ToSample(Current->Where.NextStartMs);
    run.End = ToSample(Current->Where.NextEndMs);
    ContinueTrack();
  } else {
    const std::optional<UnitsLeft> apart = CutUnitsApart(f);
    if (!apart) return false;
    if (apart->Done) return true;
    run.Position = run.SoundEnd = apart->Position;
    run.Track = apart->Next - 1;
    run.Asked = apart->Asked ? apart->Next : -1;
  }
  for (;;) {
    if (S.StopRequested()) return false;
    while (run.Asking && (!Current || run.Position >= run.End)) AskNextUnitTrack(run, f);
    if (!run.Asking && (!Current || run.Position >= run.End)) break;
    if (!CopyUnit(run)) break;
  }
  EndFileUnits(run, f);
  return true;
}

void Audio_SplitLoop::AskNextUnitTrack(UnitRun& run, int f) {
  const CUE_File& file = *Sheet.GetFile(f);
  const bool after = Current.has_value();
  CompleteTrack();
  do {
    ++run.Track;
  } while (run.Track < file.TrackCount() && run.Track != run.Asked &&
           !S.RequestTrack(Sheet, file, OverallBase[f] + run.Track, run.Track));
  if (run.Track >= file.TrackCount()) {
    run.Asking = false;
    return;
  }
  const Window where = Plan(file, f, run.Track);
  BeginTrack(f, run.Track, where);
  ReportNextTrack(after);
  run.First = ToSample(where.StartMs);
  run.End = where.EndMs == Infinite || where.Crosses ? NoEnd : ToSample(where.EndMs);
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
  samples = std::max<int64_t>(0, samples);
  UnitStart = run.Position;
  UnitEnd = run.Position + samples;
  bool sound = true;
  if (Current && Current->Writing && run.Position >= run.First && run.Position < run.End) {
    const SplitStatus written = S.WriteUnit();
    sound = written != SplitStatus::Damaged;
    if (written == SplitStatus::Ok) NoteUnitWritten(run.Position, UnitEnd);
    else if (sound) FailTrack(written);
  }
  run.LastDamaged = !sound;
  run.Position = UnitEnd;
  if (sound) run.SoundEnd = run.Position;
  return true;
}

void Audio_SplitLoop::EndFileUnits(const UnitRun& run, int f) {
  const CUE_File& file = *Sheet.GetFile(f);
  const bool own = Current && Current->FileIndex == f;
  // A track of this FILE that the audio does not reach to its end, or whose last units
  // were damage with nothing sound after them, holds the FILE's early end.
  if (Current && Current->Writing &&
      (run.Cut || run.LastDamaged || (own && run.End != NoEnd && run.Position < run.End)))
    NoteEndsEarly(own ? run.SoundEnd : run.Position);
  const bool more = run.Asking && run.Track + 1 < file.TrackCount();
  if (EndsAt >= 0 || run.Cut) {
    EndFileEarly(f, run.Track, more);
    return;
  }
  if (Current && !(Current->Where.Crosses && own)) CompleteTrack();
  if (more) ReportFile(SplitStatus::AudioEndsEarly, f, run.Track + 1);
}

bool Audio_SplitLoop::OpenFile(int f) {
  const CUE_File& file = *Sheet.GetFile(f);
  SplitStatus status = SplitStatus::Ok;
  if (!S.Open(file.Name.Path)) {
    status = SplitStatus::FileNotOpened;
  } else {
    status = S.PrepareFile();
    if (status == SplitStatus::Ok && S.GetStreamParameters().SampleRate == 0) status = SplitStatus::CannotCut;
  }
  if (status != SplitStatus::Ok) {
    CloseFile();
    CompleteTrack();  // a track from the previous FILE ends at that FILE's end
    // The format's reason for refusing the FILE goes into the log beside its row.
    ReportFile(status, f, -1, status == SplitStatus::FileNotOpened ? S.OpenRefusal : std::u16string());
    return false;
  }
  if (S.DecodesLossy()) ReportFile(SplitStatus::DecodedLossy, f);
  const Audio_StreamParameters previous = std::move(Params);
  Params = S.GetStreamParameters();
  OwnLeadIn = f > 0 && OpenIndex == f - 1 && previous != Params;
  OpenIndex = f;
  EndsAt = SpillEnd = -1;
  if (Current && Current->Params != Params) CompleteTrack();
  S.ResetProgress();
  return true;
}

void Audio_SplitLoop::ReportNextTrack(bool after) {
  // The progress moves on with every track, also where the format's own throttle reports
  // less often than tracks end.
  if (after) S.ReportProgress(false);
}

void Audio_SplitLoop::ContinueTrack() {
  if (!Current || !Current->Writing) return;
  const SplitStatus status = S.ContinueTrack();
  if (status != SplitStatus::Ok) FailTrack(status);
}

void Audio_SplitLoop::CloseFile() { S.Close(); }

Audio_SplitLoop::Window Audio_SplitLoop::Plan(const CUE_File& file, int f, int i) const {
  Window where;
  const double start = static_cast<double>(file.GetTrackStart(i, AddGaps));
  const double end = static_cast<double>(file.GetTrackEnd(i));
  where.StartMs = start > 0 ? start : 0;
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
  if (f + 1 < FileTotal && length >= 0 && end > length) {
    where.Crosses = true;
    where.NextStartMs = std::max(0.0, where.StartMs - length);
    where.NextEndMs = end - length;
    if (where.StartMs >= length) where.StartMs = Infinite;  // it begins in the next FILE
  }
  return where;
}

int64_t Audio_SplitLoop::ToSample(double ms) const {
  if (!(ms > 0)) return 0;
  const double sample = std::round(static_cast<double>(Params.SampleRate) * ms / 1000.0);
  return sample < 9.0e18 ? static_cast<int64_t>(sample) : NoEnd;
}

void Audio_SplitLoop::BeginTrack(int f, int i, const Window& where) {
  Track track;
  track.FileIndex = f;
  track.TrackIndex = i;
  track.OverallIndex = OverallBase[f] + i;
  track.Params = Params;
  track.Where = where;
  Current = track;

  SplitStatus status = SplitStatus::Ok;
  if (!S.Audio_Writer::OutputFile || S.OutputPath.empty()) {
    status = SplitStatus::OutputFailed;
  } else if (IsSource(S.OutputPath)) {
    status = SplitStatus::OutputIsSource;
  } else if (!Output.Begin(S.OutputFolder.get(), S.OutputPath)) {
    status = SplitStatus::OutputFailed;
  } else {
    Current->Writing = true;
    S.TrackGoesOn = where.Crosses;
    if (!S.StartTrack(Output.WriterPath())) return FailTrack(SplitStatus::OutputFailed);
    const int64_t first = ToSample(where.StartMs);
    if (SpillEnd > first && OpenIndex == f) Current->Damage.Add(0, TrackMs(SpillEnd), 0, {}, 0);
    return;
  }
  ReportTrack(track, status);
}

void Audio_SplitLoop::CompleteTrack() {
  if (!Current) return;
  if (Current->Writing) {
    SplitStatus status = S.FinishTrack();
    if (status == SplitStatus::Damaged) {
      Current->Damage.MarkDamaged();
      status = SplitStatus::Ok;
    }
    if (status == SplitStatus::Ok) {
      // Closing fails when any write failed (a full disk).
      if (!S.Audio_Writer::OutputFile->Close()) status = SplitStatus::OutputFailed;
    }
    if (status == SplitStatus::Ok) {
      // The name may have been taken meanwhile (then the next free one is used), or now
      // hold a file of the sheet, which is never replaced.
      const auto outcome = Output.Commit(S.NoOverwrite, S.OutputPath,
                                         [this](const FileIdentity& identity) { return IsSourceIdentity(identity); });
      if (outcome == PlacedFile::Outcome::WouldReplaceProtected) status = SplitStatus::OutputIsSource;
      else if (outcome != PlacedFile::Outcome::Placed) status = SplitStatus::OutputFailed;
    }
    if (status == SplitStatus::Ok) {
      Current->Writing = false;
      ReportTrack(*Current, Current->Damage.Any() ? SplitStatus::Damaged : status);
    } else {
      FailTrack(status);
    }
  }
  Current.reset();
}

void Audio_SplitLoop::FailTrack(SplitStatus status) {
  if (!Current || !Current->Writing) return;
  DropOutput();
  ReportTrack(*Current, status);
}

void Audio_SplitLoop::DropOutput() {
  Current->Writing = false;
  S.AbandonTrack();
  if (S.Audio_Writer::OutputFile) S.Audio_Writer::OutputFile->Close();
  Output.Discard();
}

void Audio_SplitLoop::CopyStretch(int64_t first, int64_t end, int64_t total) {
  first = std::clamp<int64_t>(first, 0, total);
  end = std::clamp<int64_t>(end, 0, total);
  if (!Current || !Current->Writing || end <= first) return;
  const SplitStatus status = S.CopyRange(first, end);
  if (status == SplitStatus::Damaged) Current->Damage.MarkDamaged();
  if (!IsWritten(status)) FailTrack(status);
  else if (EndsAt < 0 || EndsAt > first) NoteWritten(first, EndsAt >= 0 ? std::min(end, EndsAt) : end);
}

void Audio_SplitLoop::NoteWritten(int64_t first, int64_t end) {
  if (!Current) return;
  // Whether a position can be told in milliseconds does not depend on the position, so
  // the start is worked out only for a track's first note; units note their end one by one.
  const auto endMs = OwnFileMs(end);
  if (!endMs) return;
  if (Current->StartMs < 0) Current->StartMs = *OwnFileMs(first);
  Current->EndMs = *endMs;
}

std::optional<double> Audio_SplitLoop::OwnFileMs(int64_t s) const {
  if (!Current || Params.SampleRate == 0) return std::nullopt;
  double base = 0;
  if (OpenIndex != Current->FileIndex) {
    // The track runs on here from its own FILE, whose length comes first.
    const CUE_File* own = Sheet.GetFile(Current->FileIndex);
    if (!own || !own->Length.IsSet()) return std::nullopt;
    base = static_cast<double>(own->Length.GetMs());
  }
  return base + static_cast<double>(s) * 1000.0 / static_cast<double>(Params.SampleRate);
}

double Audio_SplitLoop::TrackMs(int64_t s) const {
  const auto ms = OwnFileMs(s);
  if (!ms) return 0;
  double start = Current->Where.StartMs;
  if (start == Infinite) {
    // It begins in the next FILE.
    const CUE_File* own = Sheet.GetFile(Current->FileIndex);
    start = (own && own->Length.IsSet() ? static_cast<double>(own->Length.GetMs()) : 0) + Current->Where.NextStartMs;
  }
  return std::max(0.0, *ms - start);
}

void Audio_SplitLoop::NoteDamage(int64_t first, int64_t end, int64_t units, std::u16string_view unit, int64_t bytes) {
  if (!Current) return;
  end = std::max(first, end);
  // A unit belongs to the track that holds its first sample, but what a damaged one lacks
  // may reach into the next track, which then lacks its start.
  const int64_t trackEnd = TrackEndSample();
  if (end > trackEnd) SpillEnd = std::max(SpillEnd, end);
  if (Current->Writing) Current->Damage.Add(TrackMs(first), TrackMs(std::min(end, trackEnd)), units, unit, bytes);
}

int64_t Audio_SplitLoop::TrackEndSample() const {
  if (!Current || OpenIndex != Current->FileIndex || Current->Where.Crosses || Current->Where.EndMs == Infinite)
    return NoEnd;
  return ToSample(Current->Where.EndMs);
}

void Audio_SplitLoop::NoteUnitDamage(int64_t units, std::u16string_view unit, int64_t bytes, int64_t leading) {
  NoteDamage(UnitStart, leading >= 0 ? std::min(UnitEnd, UnitStart + leading) : UnitEnd, units, unit, bytes);
}

void Audio_SplitLoop::NoteDamageText(std::u16string detail) {
  if (Current && Current->Writing) Current->Damage.AddText(std::move(detail));
}

void Audio_SplitLoop::NoteTrackFailure(std::u16string why) {
  if (Current) Current->Failure = std::move(why);
}

void Audio_SplitLoop::NoteEndsEarly(int64_t at) {
  at = std::max<int64_t>(at, 0);
  if (EndsAt >= 0 && EndsAt <= at) return;
  EndsAt = at;
  if (Current && Current->Writing) Current->Damage.EndsEarly(TrackMs(at));
}

void Audio_SplitLoop::EndFileEarly(int f, int trackIndex, bool more) {
  if (Current && Current->Writing && Current->StartMs < 0 && Current->FileIndex == f) {
    // Nothing of the track is there: it is one of the tracks the audio does not reach.
    const int first = Current->TrackIndex;
    DropOutput();
    Current.reset();
    ReportFile(SplitStatus::AudioEndsEarly, f, first);
    return;
  }
  CompleteTrack();
  if (more) ReportFile(SplitStatus::AudioEndsEarly, f, trackIndex + 1);
}

void Audio_SplitLoop::NoteUnitWritten(int64_t first, int64_t end) {
  // An output whose first unit only primes the decoder plays from that unit's end.
  if (Current && Current->StartMs < 0 && S.FirstUnitOnlyPrimes()) first = end;
  NoteWritten(first, end);
}

void Audio_SplitLoop::StopRun() {
  FailTrack(SplitStatus::Stopped);
  Current.reset();
  CloseFile();
  S.ResetTrack();
}

void Audio_SplitLoop::FinishRun() {
  CompleteTrack();
  S.ResetTrack();
  S.ReportFileProgress(FileTotal, FileTotal);
}

bool Audio_SplitLoop::IsSource(const std::u16string& path) const {
  // The output replaces what the name holds; a link there is replaced, its target untouched.
  const auto identity = GetEntryIdentity(path);
  return identity && IsSourceIdentity(*identity);
}

bool Audio_SplitLoop::IsSourceIdentity(const FileIdentity& identity) const {
  return std::find(Sources.begin(), Sources.end(), identity) != Sources.end();
}

void Audio_SplitLoop::ReportTrack(const Track& track, SplitStatus status) {
  if (!S.OnSplitReport) return;
  Audio_SplitReport report{status, track.FileIndex, track.TrackIndex, track.OverallIndex, S.OutputPath, {}};
  if (status == SplitStatus::Ok || status == SplitStatus::Damaged) {
    report.StartMs = track.StartMs;
    report.EndMs = track.EndMs;
  }
  if (status == SplitStatus::Damaged) report.Detail = track.Damage.Text();
  else if (!IsWritten(status)) report.Detail = track.Failure;
  S.OnSplitReport(report);
}

void Audio_SplitLoop::ReportFile(SplitStatus status, int f, int trackIndex, const std::u16string& detail) {
  if (!S.OnSplitReport) return;
  S.OnSplitReport(
      Audio_SplitReport{status, f, trackIndex, trackIndex >= 0 ? OverallBase[f] + trackIndex : -1, {}, detail});
}
