#include "audio/Audio_TrackCut.h"

#include <algorithm>
#include <utility>

#include "audio/Audio_Splitter.h"
#include "audio/Audio_UnitMark.h"

Audio_TrackCut::Audio_TrackCut() = default;

Audio_TrackCut::~Audio_TrackCut() = default;

void Audio_TrackCut::Run(const std::stop_token& stop, const std::function<void()>& changed) {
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
  if (!ByUnits) SamplesDone.store(End - First);
  Done.store(true);
  changed();
}

SplitStatus Audio_TrackCut::Cut(const std::stop_token& stop, const std::function<void()>& changed) {
  if (!Cutter) return Status;
  Audio_Splitter& s = *Cutter;
  s.OnStopRequest = [stop] { return stop.stop_requested(); };
  if (s.OnStopRequest()) return SplitStatus::Stopped;
  // Made here, on the cut's thread, not by the loop: making a folder and its files waits
  // for the file system, and the loop walks and places the tracks meanwhile.
  if (!BeginOutput()) return SplitStatus::OutputFailed;
  if (!OpenSource(s)) return SplitStatus::InputDamaged;
  // Only the track's own progress counts, not what a reader reports of its opening scan
  // (the whole FILE, at once).
  s.OnProgress = [this, &changed](int64_t position, int64_t total) {
    NoteProgress(position, total);
    changed();
  };
  // Gives the loop the scale the format reports its progress in.
  s.ResetProgress();
  if (!s.Audio_Writer::OutputFile) return SplitStatus::OutputFailed;
  s.TrackTags = Tags;
  s.TrackGoesOn = false;
  // From here on what the cutter notes of the source is this track's.
  s.Notes = this;
  SplitStatus status = SplitStatus::OutputFailed;
  if (s.StartTrack(Output.WriterPath())) {
    if (ByUnits) status = CopyUnits(s);
    else status = End > First ? s.CopyRange(First, End) : SplitStatus::Ok;
    if (status == SplitStatus::Damaged) {
      Damage.MarkDamaged();
      status = SplitStatus::Ok;
    }
  }
  if (status == SplitStatus::Stopped) return Abandon(s, status);
  // The sheet puts the track's end beyond the audio: it holds the FILE's end.
  if (!ByUnits && SheetEnd > Total && EndsAt < 0) NoteEndsEarly(Total);
  if (!IsWritten(status)) return Abandon(s, status);
  // The audio ended before the track began: it is one of the tracks the audio does not
  // reach, and gets no output of its own.
  if (!WroteAny() && EndsAt >= 0) return Abandon(s, SplitStatus::AudioEndsEarly);
  status = s.FinishTrack();
  if (status == SplitStatus::Damaged) {
    Damage.MarkDamaged();
    status = SplitStatus::Ok;
  }
  // Closing fails when any write failed (a full disk).
  if (IsWritten(status) && !s.Audio_Writer::OutputFile->Close()) status = SplitStatus::OutputFailed;
  if (!IsWritten(status)) return Abandon(s, status);
  if (!Damage.Any()) return SplitStatus::Ok;
  Detail = Damage.Text();
  return SplitStatus::Damaged;
}

std::unique_ptr<Audio_TrackCut> Audio_TrackCut::Renewed() {
  auto cut = std::make_unique<Audio_TrackCut>();
  cut->FileIndex = FileIndex;
  cut->TrackIndex = TrackIndex;
  cut->OverallIndex = OverallIndex;
  cut->Path = Path;
  cut->Tags = Tags;
  cut->Source = Source;
  cut->Params = Params;
  cut->Total = Total;
  cut->First = First;
  cut->End = End;
  cut->StartMs = StartMs;
  cut->SheetEnd = SheetEnd;
  cut->Mark = std::move(Mark);
  cut->UnitsFrom = UnitsFrom;
  cut->ByUnits = ByUnits;
  cut->OutputRoot = OutputRoot;
  return cut;
}

bool Audio_TrackCut::OpenSource(Audio_Splitter& s) {
  // The same open file, read again: what it gives must be what the loop planned the track
  // from; a file changed in place since is refused.
  if (!Source) return false;
  s.SameFileAs = Source;
  if (!s.Open(Source->Path) || s.PrepareFile() != SplitStatus::Ok || s.GetStreamParameters() != Params) return false;
  if (ByUnits) return Mark && s.ResumeUnits(*Mark);
  return std::max<int64_t>(0, s.GetSampleTotal()) == Total;
}

SplitStatus Audio_TrackCut::CopyUnits(Audio_Splitter& s) {
  int64_t position = UnitsFrom;
  int64_t soundEnd = position;  // after the last unit that was not damage
  bool lastDamaged = false;
  while (position < End) {
    if (s.StopRequested()) return SplitStatus::Stopped;
    int64_t samples = 0;
    const Audio_Splitter::UnitStatus unit = s.ReadUnit(samples);
    if (unit != Audio_Splitter::UnitStatus::Unit) {
      // The FILE's audio ends inside the track (a FILE's last track ends with it), or ends
      // with damage: the track holds the FILE's early end.
      const bool cutOff = unit == Audio_Splitter::UnitStatus::Damaged;
      if (cutOff || lastDamaged || End != NoEnd) NoteEndsEarly(soundEnd);
      return SplitStatus::Ok;
    }
    s.StepProgress(false);
    UnitStart = position;
    UnitEnd = position + std::max<int64_t>(0, samples);
    bool sound = true;
    if (position >= First) {
      const SplitStatus written = s.WriteUnit();
      sound = written != SplitStatus::Damaged;
      if (written == SplitStatus::Ok) {
        // An output whose first unit only primes the decoder plays from that unit's end.
        if (PlaysFrom < 0) PlaysFrom = s.FirstUnitOnlyPrimes() ? UnitEnd : position;
        PlaysTo = UnitEnd;
      } else if (sound) {
        return written;
      }
    }
    lastDamaged = !sound;
    position = UnitEnd;
    SamplesDone.store(position - UnitsFrom);
    if (sound) soundEnd = position;
  }
  return SplitStatus::Ok;
}

SplitStatus Audio_TrackCut::Abandon(Audio_Splitter& s, SplitStatus status) {
  s.AbandonTrack();
  s.Audio_Writer::OutputFile->Close();
  return status;
}

double Audio_TrackCut::TrackMs(int64_t s) const {
  if (Params.SampleRate == 0) return 0;
  return std::max(0.0, static_cast<double>(s) * 1000.0 / static_cast<double>(Params.SampleRate) - StartMs);
}

void Audio_TrackCut::NoteDamage(int64_t first, int64_t end, int64_t units, std::u16string_view unit, int64_t bytes) {
  end = std::max(first, end);
  const int64_t trackEnd = SheetEnd;
  // A unit belongs to the track that holds its first sample, but what a damaged one lacks
  // may reach into the next track, which then lacks its start.
  if (end > trackEnd) SpillEnd = std::max(SpillEnd, end);
  Damage.Add(TrackMs(first), TrackMs(std::min(end, trackEnd)), units, unit, bytes);
}

void Audio_TrackCut::NoteUnitDamage(int64_t units, std::u16string_view unit, int64_t bytes, int64_t leading) {
  NoteDamage(UnitStart, leading >= 0 ? std::min(UnitEnd, UnitStart + leading) : UnitEnd, units, unit, bytes);
}

void Audio_TrackCut::NoteDamageText(std::u16string detail) { Damage.AddText(std::move(detail)); }

void Audio_TrackCut::NoteEndsEarly(int64_t at) {
  at = std::max<int64_t>(at, 0);
  if (EndsAt >= 0 && EndsAt <= at) return;
  EndsAt = at;
  Damage.EndsEarly(TrackMs(at));
}

void Audio_TrackCut::NoteProgress(int64_t position, int64_t total) {
  if (total <= 0) return;
  if (ByUnits) {
    // The track's stretch of the FILE is known only as its units go by: its part of the
    // progress is the samples of the units read since the mark (CopyUnits).
    ProgressTotal.store(total);
    return;
  }
  if (Total <= 0) return;
  ProgressTotal.store(total);
  // The position within the FILE, as a sample of it, relative to the stretch.
  const double sample = static_cast<double>(position) / static_cast<double>(total) * static_cast<double>(Total);
  const double done = std::clamp(sample - static_cast<double>(First), 0.0, static_cast<double>(End - First));
  SamplesDone.store(static_cast<int64_t>(done));
}
