#include "sheetwork/split/NewSheetEntry.h"

#include <algorithm>

#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/cue/CUE_Time.h"
#include "baselib/cue/CUE_Track.h"

namespace {

// Half a CD frame: two places closer than that are one place in a sheet.
constexpr long double SamePlaceMs = 1000.0L / 75.0L / 2.0L;
// An index this close before an output's start is placed at that start: a sheet is
// exact to a CD frame.
constexpr long double NearStartMs = 1000.0L / 75.0L;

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

// The output whose FILE (a position among the new sheet's FILEs) holds sheet time t: this
// one, `listed.size()`, when t lies no more than a CD frame before its start, else the
// last earlier one that holds it; -1 when none does (t lies between two outputs or before
// the first, or the place of an output on the way is not known). Formats that cut at unit
// starts begin an output after its track's start, so an index can lie in an output or two
// before its own.
int HolderOf(long double t, const OutputStretch& written, std::span<const OutputStretch> listed) {
  if (t >= written.StartMs - NearStartMs) return static_cast<int>(listed.size());
  for (size_t j = listed.size(); j-- > 0;) {
    if (!listed[j].IsKnown()) return -1;
    // An output that holds less than half a CD frame from t on does not hold t's audio.
    if (t >= listed[j].StartMs - NearStartMs) return t < listed[j].EndMs - SamePlaceMs ? static_cast<int>(j) : -1;
  }
  return -1;
}

// The first FILE a new track may be listed under: not before the last FILE that lists a
// track, and after it when that track's indexes go on in the FILE after it.
int FirstFreeFile(const CUE_Sheet& sheet) {
  for (int f = sheet.FileCount() - 1; f >= 0; --f) {
    const CUE_File* file = sheet.GetFile(f);
    if (file->TrackCount() == 0) continue;
    const CUE_Track* last = file->GetTrack(file->TrackCount() - 1);
    return last->FirstIndexInNextFile() < last->IndexCount() ? f + 1 : f;
  }
  return 0;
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
                      bool addGaps, const OutputStretch& written, std::span<const OutputStretch> listed) {
  const CUE_Track* track = source.GetTrack(indexInFile);
  if (!track) return;
  const int number = NextNumber(newSheet);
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
  // Which output holds each index: the track is listed under the FILE of its first, and
  // an index in the FILE after that one follows that FILE's line.
  const auto stretchOf = [&](int h) -> const OutputStretch& {
    return h == static_cast<int>(listed.size()) ? written : listed[static_cast<size_t>(h)];
  };
  const int own = static_cast<int>(listed.size());
  // An index that no output holds is placed in this one, from its start.
  const auto holder = [&](long double t) {
    const int h = HolderOf(t, written, listed);
    return h < 0 ? own : h;
  };
  const int startFile = holder(start);
  int pregapFile = first < start ? HolderOf(first, written, listed) : -1;
  // No output holds where the pregap begins: this one holds what it holds of it from its
  // first sample, else the pregap is a PREGAP.
  const bool pregapHeld = pregapFile >= 0 || CUE_Time::MsToFrames(static_cast<double>(start - written.StartMs)) > 0;
  if (first < start && pregapFile < 0 && pregapHeld) pregapFile = own;
  int lastFile = startFile;
  for (const auto& index : track->Indexes) {
    const long double at = index->Number >= 2 ? SheetTimeMs(source, index.get()) : -1;
    if (at >= 0) lastFile = std::max(lastFile, holder(at));
  }
  const int listFile = std::max({pregapFile >= 0 ? pregapFile : startFile, lastFile - 1, FirstFreeFile(newSheet)});
  CUE_Track* copy = (listFile == own ? file : newSheet.GetFile(listFile))->AddTrackCopy(track);
  if (!copy) return;
  copy->Number = number;
  copy->DeleteIndexes();
  const auto addIndex = [&](int indexNumber, long double at, int h) {
    h = std::clamp(h, listFile, listFile + 1);
    AddIndexAt(*copy, indexNumber, InFile(at - stretchOf(h).StartMs), h > listFile);
  };
  if (pregapFile >= 0) addIndex(0, first, pregapFile);
  else if (first < start) copy->Pregap.SetMs(static_cast<double>(start - first));
  else if (startFile == own && pregapHeld) AddIndexAt(*copy, 0, 0.0, listFile != own);  // the FILE's lead-in
  addIndex(1, start, startFile);
  for (const auto& index : track->Indexes) {
    if (index->Number < 2) continue;
    const long double at = SheetTimeMs(source, index.get());
    if (at >= 0) addIndex(index->Number, at, holder(at));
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
