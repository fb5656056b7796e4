/*
 * Connects the split loops with the application's callbacks and the track being written. Each
 * split runs in a temporary loop object that drives this splitter's steps. Damage notes go to
 * Track and are dropped while it is null, as when a splitter only walks units.
 */
#include "audio/Audio_Splitter.h"

#include <optional>
#include <utility>

#include "audio/Audio_SplitLoop.h"
#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"

// Both bases are virtual, so a format's own constructor initialises them and the arguments given
// here are then ignored.
Audio_Splitter::Audio_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize), Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize) {}

Audio_Splitter::~Audio_Splitter() { ResetTrack(); }

std::optional<Audio_TrackRequest> Audio_Splitter::RequestTrack(const CUE_Sheet& sheet, const CUE_File& file,
                                                               int overallIndex, int indexInFile) {
  // Cleared before the callback check, so a track that gets no answer keeps no tags of the one
  // before.
  ResetTrack();
  if (!OnTrack) return std::nullopt;
  return OnTrack(sheet, file, overallIndex, indexInFile, GetTags());
}

void Audio_Splitter::ResetTrack() { TrackTags.Clear(); }

void Audio_Splitter::ReportFileProgress(int done, int total) {
  if (OnFileProgress) OnFileProgress(done, total);
}

void Audio_Splitter::SplitByUnits(const CUE_Sheet& sheet, bool addGaps) {
  Audio_SplitLoop(*this, sheet, addGaps).RunUnits();
}

void Audio_Splitter::SplitByRanges(const CUE_Sheet& sheet, bool addGaps) {
  Audio_SplitLoop(*this, sheet, addGaps).RunRanges();
}

bool Audio_Splitter::StopRequested() {
  // Once set, Stopped short-circuits the test: OnStopRequest is not asked again and later calls
  // keep answering true.
  if (!Stopped && OnStopRequest && OnStopRequest()) Stopped = true;
  return Stopped;
}

void Audio_Splitter::NoteDamage(int64_t first, int64_t end, int64_t units, std::u16string_view unit, int64_t bytes) {
  if (Track) Track->NoteDamage(first, end, units, unit, bytes);
}

void Audio_Splitter::NoteUnitDamage(int64_t units, std::u16string_view unit, int64_t bytes, int64_t leading) {
  if (Track) Track->NoteUnitDamage(units, unit, bytes, leading);
}

void Audio_Splitter::NoteDamageText(std::u16string detail) {
  if (Track) Track->NoteDamageText(std::move(detail));
}

void Audio_Splitter::NoteTrackFailure(std::u16string why) {
  if (Track) Track->NoteTrackFailure(std::move(why));
}

void Audio_Splitter::NoteEndsEarly(int64_t at) {
  if (Track) Track->NoteEndsEarly(at);
}

// End with zero samples makes a unit loop over a format without units finish at once instead of
// spinning.
Audio_Splitter::UnitStatus Audio_Splitter::ReadUnit(int64_t& samples) {
  samples = 0;
  return UnitStatus::End;
}

SplitStatus Audio_Splitter::WriteUnit() { return SplitStatus::OutputFailed; }

int64_t Audio_Splitter::GetSampleTotal() { return 0; }

SplitStatus Audio_Splitter::CopyRange(int64_t, int64_t) { return SplitStatus::OutputFailed; }
