#include "sheetwork/split/NewSheetEntry.h"

#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/cue/CUE_Time.h"
#include "baselib/cue/CUE_Track.h"

namespace {

// Half a CD frame: two places closer than that are one place in a sheet.
constexpr long double SamePlaceMs = 1000.0L / 75.0L / 2.0L;

// A time inside a file, never before its start.
double InFile(long double ms) { return ms > 0 ? static_cast<double>(ms) : 0.0; }

// Outputs are numbered 01..N in the order they were written: copies made from one track
// (a hidden track, sub-indexes) share its number in the source.
int NextNumber(const CUE_Sheet& sheet) {
  int number = 1;
  for (int f = 0; f < sheet.FileCount(); ++f) number += sheet.GetFile(f)->TrackCount();
  return number;
}

// An index after the FILE line that follows its track's own, when `later`.
void AddIndexAt(CUE_Track& track, int number, double ms, bool later) {
  if (CUE_Index* index = track.AddIndex(number, ms)) index->InNextFile = later;
}

// The sheet's own pregap, for an output whose place is not known.
void IndexesFromPregap(CUE_Track& copy, long double pregap, bool addGaps) {
  if (addGaps && pregap > 0) {
    copy.AddIndex(0, 0);
    copy.AddIndex(1, static_cast<double>(pregap));
  } else {
    copy.AddIndex(1, 0);
    if (pregap > 0) copy.Pregap.SetMs(static_cast<double>(pregap));
  }
}

// The pregap [first, start) went to the end of the output written just before this one:
// that output holds it and ends before this one begins. (Between the two may lie a unit
// that neither plays: the first packet of an Ogg output only primes its decoder.)
bool PregapEndsPrevious(long double first, long double start, const OutputStretch& written,
                        const OutputStretch* previous) {
  return first < start && previous && previous->IsKnown() && previous->StartMs <= first + SamePlaceMs &&
         first < previous->EndMs && previous->EndMs >= start - SamePlaceMs &&
         previous->EndMs <= written.StartMs + SamePlaceMs;
}

}  // namespace

long double SheetTimeMs(const CUE_File& file, long double msInFile) {
  if (msInFile < 0) return -1.0L;
  long double offset = 0;
  if (const CUE_Sheet* sheet = file.OwnerSheet()) {
    for (int f = 0; f < sheet->FileCount(); ++f) {
      const CUE_File* earlier = sheet->GetFile(f);
      if (earlier == &file) break;
      if (!earlier->Length.IsSet()) return -1.0L;
      offset += earlier->Length.GetMs();
    }
  }
  return offset + msInFile;
}

long double SheetTimeMs(const CUE_File& file, const CUE_Index* index) { return SheetTimeMs(file, file.IndexMs(index)); }

void AddNewSheetEntry(CUE_Sheet& newSheet, std::u16string_view relativePath, const CUE_File& source, int indexInFile,
                      bool addGaps, const OutputStretch& written, const OutputStretch* previous) {
  const CUE_Track* track = source.GetTrack(indexInFile);
  if (!track) return;
  const int number = NextNumber(newSheet);
  CUE_File* previousFile = newSheet.GetFile(newSheet.FileCount() - 1);
  CUE_File* file = newSheet.AddFile(relativePath, source.Type);
  file->WritePath = true;
  const long double start = SheetTimeMs(source, source.GetTrackStart(indexInFile, false));
  const long double first = SheetTimeMs(source, source.GetTrackStart(indexInFile, true));
  if (!written.IsKnown() || start < 0 || first < 0) {
    CUE_Track* copy = file->AddTrackCopy(track);
    if (!copy) return;
    copy->Number = number;
    copy->DeleteIndexes();
    IndexesFromPregap(*copy, source.GetTrackPregap(indexInFile), addGaps);
    return;
  }
  // The part of the pregap that this output holds before the track's start.
  const long double held = start - written.StartMs;
  const bool holdsPregap = CUE_Time::MsToFrames(static_cast<double>(held)) > 0;
  const bool pregapBefore = !holdsPregap && previousFile && PregapEndsPrevious(first, start, written, previous);
  // A track whose pregap ends the previous output is listed under that output's FILE, its
  // INDEX 01 after this output's FILE line.
  CUE_Track* copy = (pregapBefore ? previousFile : file)->AddTrackCopy(track);
  if (!copy) return;
  copy->Number = number;
  copy->DeleteIndexes();
  if (pregapBefore) {
    AddIndexAt(*copy, 0, InFile(first - previous->StartMs), false);
    AddIndexAt(*copy, 1, 0.0, true);
  } else if (holdsPregap) {
    AddIndexAt(*copy, 0, 0.0, false);
    AddIndexAt(*copy, 1, InFile(held), false);
  } else {
    AddIndexAt(*copy, 1, 0.0, false);
    if (first < start) copy->Pregap.SetMs(static_cast<double>(start - first));
  }
  for (const auto& index : track->Indexes) {
    if (index->Number < 2) continue;
    const long double at = SheetTimeMs(source, index.get());
    if (at >= 0) AddIndexAt(*copy, index->Number, InFile(at - written.StartMs), pregapBefore);
  }
}

void SeedNewSheet(CUE_Sheet& newSheet, const CUE_Sheet& working) {
  newSheet.Clear(true);
  newSheet.Catalog = working.Catalog;
  newSheet.CdTextFile = working.CdTextFile;
  newSheet.Rem = working.Rem;
  newSheet.Title = working.Title;
  newSheet.Performer = working.Performer;
  newSheet.Songwriter = working.Songwriter;
}
