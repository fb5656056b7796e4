#include "sheetwork/split/NewSheetEntry.h"

#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/cue/CUE_Track.h"

void AddNewSheetEntry(CUE_Sheet& newSheet, std::u16string_view relativePath, const CUE_File& source, int indexInFile,
                      bool addGaps) {
  const CUE_Track* track = source.GetTrack(indexInFile);
  if (!track) return;
  // Outputs are numbered 01..N in the order they were written: copies made from one
  // track (a hidden track, sub-indexes) share its number in the source.
  int number = 1;
  for (int f = 0; f < newSheet.FileCount(); ++f) number += newSheet.GetFile(f)->TrackCount();
  CUE_File* file = newSheet.AddFile(relativePath, source.Type);
  file->WritePath = true;
  CUE_Track* copy = file->AddTrackCopy(track);
  copy->Number = number;
  const double pregap = static_cast<double>(source.GetTrackPregap(indexInFile));
  copy->DeleteIndexes();
  if (addGaps && pregap > 0) {
    copy->AddIndex(0, 0);
    copy->AddIndex(1, pregap);
  } else {
    copy->AddIndex(1, 0);
    if (pregap > 0) copy->Pregap.SetMs(pregap);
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
