#include "audio/Audio_SplitLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
}

Audio_SplitLoop::~Audio_SplitLoop() {
  try {
    if (Current && Current->Writing) DropOutput();
    Current.reset();
    CloseFile();
    S.ReleaseTrack();
  } catch (...) {
    // A destructor that runs while an exception passes must not throw again.
  }
}

void Audio_SplitLoop::RunRanges() {
  S.ReportFileProgress(0, FileTotal);
  for (int f = 0; f < FileTotal; ++f) {
    if (OpenFile(f)) {
      int64_t total = std::max<int64_t>(0, S.GetSampleTotal());
      if (Current) {
        // The previous FILE's last track ends here.
        if (S.StopRequested()) return StopRun();
        CopyStretch(ToSample(Current->Where.NextStartMs), ToSample(Current->Where.NextEndMs), total);
        if (S.Stopped) return StopRun();
        CompleteTrack();
      }
      const CUE_File& file = *Sheet.GetFile(f);
      for (int i = 0; i < file.TrackCount(); ++i) {
        if (S.StopRequested()) return StopRun();
        total = std::min(total, std::max<int64_t>(0, S.GetSampleTotal()));
        const Window where = Plan(file, f, i);
        if (!where.Crosses && ToSample(where.StartMs) >= total) {
          ReportFile(SplitStatus::AudioEndsEarly, f, i);
          break;
        }
        if (!S.RequestTrack(Sheet, file, OverallBase[f] + i, i)) continue;
        BeginTrack(f, i, where);
        CopyStretch(ToSample(where.StartMs), where.EndMs == Infinite ? total : ToSample(where.EndMs), total);
        if (S.Stopped) return StopRun();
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
      const CUE_File& file = *Sheet.GetFile(f);
      // The current track's stretch in this FILE, in samples.
      int64_t first = 0;
      int64_t end = 0;
      if (Current) {
        first = ToSample(Current->Where.NextStartMs);
        end = ToSample(Current->Where.NextEndMs);
      }
      int64_t position = 0;
      int i = -1;
      bool asking = true;  // tracks of this FILE may remain
      bool damaged = false;
      for (;;) {
        if (S.StopRequested()) return StopRun();
        while (asking && (!Current || position >= end)) {
          CompleteTrack();
          do {
            ++i;
          } while (i < file.TrackCount() && !S.RequestTrack(Sheet, file, OverallBase[f] + i, i));
          if (i >= file.TrackCount()) {
            asking = false;
            break;
          }
          const Window where = Plan(file, f, i);
          BeginTrack(f, i, where);
          first = ToSample(where.StartMs);
          end = where.EndMs == Infinite || where.Crosses ? NoEnd : ToSample(where.EndMs);
        }
        if (!asking && (!Current || position >= end)) break;
        int64_t samples = 0;
        const Audio_Splitter::UnitStatus unit = S.ReadUnit(samples);
        if (unit == Audio_Splitter::UnitStatus::End) break;
        if (unit == Audio_Splitter::UnitStatus::Damaged) {
          damaged = true;
          break;
        }
        S.StepProgress(false);
        if (Current && Current->Writing && position >= first && position < end) {
          const SplitStatus written = S.WriteUnit();
          if (written != SplitStatus::Ok) FailTrack(written);
          else NoteWritten(position, position + std::max<int64_t>(0, samples));
        }
        position += std::max<int64_t>(0, samples);
      }
      if (damaged) {
        FailTrack(SplitStatus::InputDamaged);
        Current.reset();
        ReportFile(SplitStatus::FileDamaged, f);
      } else {
        if (Current && !(Current->Where.Crosses && Current->FileIndex == f)) CompleteTrack();
        if (asking && i + 1 < file.TrackCount()) ReportFile(SplitStatus::AudioEndsEarly, f, i + 1);
      }
      S.StepProgress(true);
      CloseFile();
    }
    S.ReportFileProgress(f + 1, FileTotal);
  }
  FinishRun();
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
    ReportFile(status, f);
    return false;
  }
  if (S.DecodesLossy()) ReportFile(SplitStatus::DecodedLossy, f);
  Params = S.GetStreamParameters();
  OpenIndex = f;
  if (Current && Current->Params != Params) CompleteTrack();
  S.ResetProgress();
  return true;
}

void Audio_SplitLoop::CloseFile() { S.Close(); }

Audio_SplitLoop::Window Audio_SplitLoop::Plan(const CUE_File& file, int f, int i) const {
  Window where;
  const double start = static_cast<double>(file.GetTrackStart(i, AddGaps));
  const double end = static_cast<double>(file.GetTrackEnd(i));
  where.StartMs = start > 0 ? start : 0;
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
  S.DamageDetail.clear();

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
    if (!S.StartTrack(Output.GetTempPath())) FailTrack(SplitStatus::OutputFailed);
    return;
  }
  ReportTrack(track, status);
}

void Audio_SplitLoop::CompleteTrack() {
  if (!Current) return;
  if (Current->Writing) {
    SplitStatus status = S.FinishTrack();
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
      ReportTrack(*Current, status);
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
  // Audio that ends early ends the output there.
  if (status != SplitStatus::Ok) FailTrack(status);
  else NoteWritten(first, std::clamp<int64_t>(S.GetSampleTotal(), first, end));
}

void Audio_SplitLoop::NoteWritten(int64_t first, int64_t end) {
  if (!Current || Params.SampleRate == 0) return;
  double base = 0;
  if (OpenIndex != Current->FileIndex) {
    // The track runs on here from its own FILE, whose length comes first.
    const CUE_File* own = Sheet.GetFile(Current->FileIndex);
    if (!own || !own->Length.IsSet()) return;
    base = static_cast<double>(own->Length.GetMs());
  }
  const double rate = static_cast<double>(Params.SampleRate);
  if (Current->StartMs < 0) Current->StartMs = base + static_cast<double>(first) * 1000.0 / rate;
  Current->EndMs = base + static_cast<double>(end) * 1000.0 / rate;
}

void Audio_SplitLoop::StopRun() {
  FailTrack(SplitStatus::Stopped);
  Current.reset();
  CloseFile();
  S.ReleaseTrack();
}

void Audio_SplitLoop::FinishRun() {
  CompleteTrack();
  S.ReleaseTrack();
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
  if (status == SplitStatus::Ok && !S.DamageDetail.empty()) status = SplitStatus::Damaged;
  Audio_SplitReport report{status, track.FileIndex, track.TrackIndex, track.OverallIndex, S.OutputPath, {}};
  if (status == SplitStatus::Damaged) report.Detail = S.DamageDetail;
  if (status == SplitStatus::Ok || status == SplitStatus::Damaged) {
    report.StartMs = track.StartMs;
    report.EndMs = track.EndMs;
  }
  S.OnSplitReport(report);
}

void Audio_SplitLoop::ReportFile(SplitStatus status, int f, int trackIndex) {
  if (!S.OnSplitReport) return;
  S.OnSplitReport(
      Audio_SplitReport{status, f, trackIndex, trackIndex >= 0 ? OverallBase[f] + trackIndex : -1, {}, {}});
}
