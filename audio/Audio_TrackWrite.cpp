#include "audio/Audio_TrackWrite.h"

#include <algorithm>
#include <utility>

#include "audio/Audio_Splitter.h"

Audio_TrackWrite::Audio_TrackWrite(Plan plan) : P(std::move(plan)), First(P.First), End(P.End) {}

Audio_TrackWrite::~Audio_TrackWrite() = default;

SplitStatus Audio_TrackWrite::Admit(const Audio_Splitter& s, const SourceCheck& isSource) {
  if (!s.Audio_Writer::OutputFile || P.Path.empty()) return SplitStatus::OutputFailed;
  // The output replaces what the name holds; a link there is replaced, its target untouched.
  const auto identity = GetEntryIdentity(P.Path);
  if (identity && isSource(*identity)) return SplitStatus::OutputIsSource;
  return SplitStatus::Ok;
}

bool Audio_TrackWrite::BeginOutput(const OutputDirectory* root) {
  return Output.Active() || Output.Begin(root, P.Path);
}

bool Audio_TrackWrite::Start(Audio_Splitter& s, bool goesOn) {
  s.Track = this;
  s.TrackTags = P.Tags;
  s.TrackGoesOn = GoesOn = goesOn;
  Open = true;
  if (s.StartTrack(Output.WriterPath())) return true;
  Fail(&s, SplitStatus::OutputFailed);
  return false;
}

void Audio_TrackWrite::GoOn(Audio_Splitter& s, std::optional<double> baseMs, int64_t first, int64_t end) {
  BaseMs = baseMs;
  Carried = true;
  First = first;
  End = end;
  if (!Open) return;
  const SplitStatus status = s.ContinueTrack();
  if (status != SplitStatus::Ok) Fail(&s, status);
}

void Audio_TrackWrite::CopyStretch(Audio_Splitter& s, int64_t first, int64_t end, int64_t total) {
  first = std::clamp<int64_t>(first, 0, total);
  end = std::clamp<int64_t>(end, 0, total);
  if (!Open || end <= first) return;
  const SplitStatus status = s.CopyRange(first, end);
  if (status == SplitStatus::Damaged) Damage.MarkDamaged();
  if (!IsWritten(status)) Fail(&s, status);
  else if (EndsAtSample < 0 || EndsAtSample > first)
    NoteWritten(first, EndsAtSample >= 0 ? std::min(end, EndsAtSample) : end);
}

void Audio_TrackWrite::CopyTrack(Audio_Splitter& s, int64_t total) {
  const int64_t end = P.End == NoEnd ? total : P.End;
  CopyStretch(s, P.First, end, total);
  if (Outcome == SplitStatus::Stopped) return;
  // The sheet puts the track's end beyond the audio: it holds the FILE's end.
  if (end > total && EndsAtSample < 0) NoteEndsEarly(total);
}

bool Audio_TrackWrite::TakeUnit(Audio_Splitter& s, int64_t position, int64_t end) {
  if (!Open || position < First || position >= End) return true;
  UnitStart = position;
  UnitEnd = end;
  const SplitStatus written = s.WriteUnit();
  if (written == SplitStatus::Ok) {
    // An output whose first unit only primes the decoder plays from that unit's end.
    NoteWritten(WrittenStartMs < 0 && s.FirstUnitOnlyPrimes() ? end : position, end);
  } else if (written != SplitStatus::Damaged) {
    Fail(&s, written);
  }
  return written != SplitStatus::Damaged;
}

void Audio_TrackWrite::UnitsEnded(bool cutOff, bool lastDamaged, int64_t soundEnd, int64_t position) {
  // A track of this FILE that the audio does not reach to its end, or whose last units
  // were damage with nothing sound after them, holds the FILE's early end.
  if (Open && (cutOff || lastDamaged || (!Carried && End != NoEnd && position < End)))
    NoteEndsEarly(Carried ? position : soundEnd);
}

void Audio_TrackWrite::Fail(Audio_Splitter* s, SplitStatus status) {
  if (Open && s) {
    s->AbandonTrack();
    if (s->Audio_Writer::OutputFile) s->Audio_Writer::OutputFile->Close();
  }
  Open = false;
  Output.Discard();
  if (IsWritten(Outcome)) Outcome = status;
}

void Audio_TrackWrite::Finish(Audio_Splitter& s) {
  if (!Open) return;
  // The audio ended before the track began: it is one of the tracks the audio does not
  // reach, and gets no output of its own.
  if (!Carried && WrittenStartMs < 0 && EndsAtSample >= 0) return Fail(&s, SplitStatus::AudioEndsEarly);
  SplitStatus status = s.FinishTrack();
  if (status == SplitStatus::Damaged) {
    Damage.MarkDamaged();
    status = SplitStatus::Ok;
  }
  // Closing fails when any write failed (a full disk).
  if (status == SplitStatus::Ok && !s.Audio_Writer::OutputFile->Close()) status = SplitStatus::OutputFailed;
  if (status != SplitStatus::Ok) return Fail(&s, status);
  Open = false;
}

void Audio_TrackWrite::LeadIn(int64_t spillEnd) {
  if (spillEnd > P.First && IsWritten(Outcome)) Damage.LeadIn(TrackMs(spillEnd));
}

void Audio_TrackWrite::Stop() {
  // Once a stop is noticed no track is placed any more, as none would have been begun.
  if (!IsWritten(Outcome) && Outcome != SplitStatus::AudioEndsEarly) return;
  Output.Discard();
  Outcome = SplitStatus::Stopped;
}

void Audio_TrackWrite::Place(Audio_Splitter& s, const SourceCheck& isSource) {
  if (Told) return;
  Told = true;
  if (Output.Active() && IsWritten(Outcome)) {
    // The name may have been taken meanwhile (then the next free one is used), or now
    // hold a file of the sheet, which is never replaced. Removing the emptied folder can
    // wait for the disk: it goes with the track object, on whatever thread ends it.
    const auto outcome = Output.Commit(s.NoOverwrite, P.Path, isSource, true);
    if (outcome == PlacedFile::Outcome::WouldReplaceProtected) Fail(nullptr, SplitStatus::OutputIsSource);
    else if (outcome != PlacedFile::Outcome::Placed) Fail(nullptr, SplitStatus::OutputFailed);
  }
  // A track the audio does not reach is told in the FILE's AudioEndsEarly row.
  if (Outcome != SplitStatus::AudioEndsEarly) Report(s);
}

void Audio_TrackWrite::Report(Audio_Splitter& s) {
  if (!s.OnSplitReport) return;
  const bool written = IsWritten(Outcome);
  const SplitStatus status = written && Damage.Any() ? SplitStatus::Damaged : Outcome;
  Audio_SplitReport report{status, P.FileIndex, P.TrackIndex, P.OverallIndex, P.Path, {}};
  if (written) {
    report.StartMs = WrittenStartMs;
    report.EndMs = WrittenEndMs;
  }
  if (status == SplitStatus::Damaged) report.Detail = Damage.Text();
  else if (!written) report.Detail = Failure;
  s.OnSplitReport(report);
}

void Audio_TrackWrite::NoteWritten(int64_t first, int64_t end) {
  // Whether a position can be told in milliseconds does not depend on the position, so
  // the start is worked out only for a track's first note; units note their end one by one.
  const auto endMs = OwnFileMs(end);
  if (!endMs) return;
  if (WrittenStartMs < 0) WrittenStartMs = *OwnFileMs(first);
  WrittenEndMs = *endMs;
}

std::optional<double> Audio_TrackWrite::OwnFileMs(int64_t s) const {
  if (!BaseMs || P.Params.SampleRate == 0) return std::nullopt;
  return *BaseMs + static_cast<double>(s) * 1000.0 / static_cast<double>(P.Params.SampleRate);
}

double Audio_TrackWrite::TrackMs(int64_t s) const {
  const auto ms = OwnFileMs(s);
  return ms ? std::max(0.0, *ms - P.StartMs) : 0.0;
}

void Audio_TrackWrite::NoteDamage(int64_t first, int64_t end, int64_t units, std::u16string_view unit, int64_t bytes) {
  end = std::max(first, end);
  // A unit belongs to the track that holds its first sample, but what a damaged one lacks
  // may reach into the next track, which then lacks its start.
  const int64_t trackEnd = Carried ? NoEnd : End;
  if (end > trackEnd) SpillEndSample = std::max(SpillEndSample, end);
  if (Open) Damage.Add(TrackMs(first), TrackMs(std::min(end, trackEnd)), units, unit, bytes);
}

void Audio_TrackWrite::NoteUnitDamage(int64_t units, std::u16string_view unit, int64_t bytes, int64_t leading) {
  NoteDamage(UnitStart, leading >= 0 ? std::min(UnitEnd, UnitStart + leading) : UnitEnd, units, unit, bytes);
}

void Audio_TrackWrite::NoteDamageText(std::u16string detail) {
  if (Open) Damage.AddText(std::move(detail));
}

void Audio_TrackWrite::NoteEndsEarly(int64_t at) {
  at = std::max<int64_t>(at, 0);
  if (EndsAtSample >= 0 && EndsAtSample <= at) return;
  EndsAtSample = at;
  if (Open) Damage.EndsEarly(TrackMs(at));
}
