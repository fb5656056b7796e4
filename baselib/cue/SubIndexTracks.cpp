/*
 * Turns the indexes after a track's INDEX 01 into tracks of their own. For each track that
 * HasSubIndexes accepts and the callback confirms, one copy is made per extra index and moved into
 * place, and only then is the original trimmed.
 */
#include "baselib/cue/SubIndexTracks.h"

#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/cue/CUE_Track.h"
#include "platform/Format.h"

namespace {

bool HasSubIndexes(const CUE_Track& track) {
  const int count = track.IndexCount();
  const int first = count > 0 ? track.GetIndex(0)->Number : -1;
  return (first == 0 && count > 2) || (first == 1 && count > 1);
}

}  // namespace

int SplitSubIndexTracks(CUE_Sheet& sheet, const AskSubIndexTrack& ask) {
  int split = 0;
  for (int f = 0; f < sheet.FileCount(); ++f) {
    CUE_File& file = *sheet.GetFile(f);
    for (int j = 0; j < file.TrackCount(); ++j) {
      CUE_Track* track = file.GetTrack(j);
      if (!HasSubIndexes(*track) || !ask || !ask(*track)) continue;

      // Position of the first extra index: 2 when the track opens with INDEX 00, 1 when it opens
      // with INDEX 01.
      const int start = 2 - track->GetIndex(0)->Number;
      const int inNextFile = track->FirstIndexInNextFile();
      CUE_File* next = sheet.GetFile(f + 1);
      int here = 0;   // copies placed after the track in this FILE
      int there = 0;  // copies placed at the front of the next FILE
      for (int p = start, k = 1; p < track->IndexCount(); ++p, ++k) {
        const bool nextFile = p >= inNextFile && next;
        CUE_File& target = nextFile ? *next : file;
        CUE_Track* copy = target.AddTrackCopy(track);
        copy->DeleteIndexes();
        copy->AddIndex(1, track->GetIndex(p)->Time);
        const std::u16string suffix = Format(u" (%02d)", k);
        copy->Performer.AppendToValue(suffix);
        copy->Title.AppendToValue(suffix);
        copy->Songwriter.AppendToValue(suffix);
        // A copy is appended last, then moved; the counters rise with each one, so copies keep
        // index order.
        target.MoveTrack(target.TrackCount() - 1, nextFile ? there++ : j + 1 + here++);
      }
      while (track->IndexCount() > start) track->RemoveIndex(track->IndexCount() - 1, true);
      ++split;
      // Steps over the copies just placed in this FILE.
      j += here;
    }
  }
  return split;
}
