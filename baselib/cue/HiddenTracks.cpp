#include "baselib/cue/HiddenTracks.h"

#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/cue/CUE_Track.h"

namespace {

void AppendToTexts(CUE_Track& track, std::u16string_view suffix) {
  track.Title.AppendToValue(suffix);
  track.Performer.AppendToValue(suffix);
  track.Songwriter.AppendToValue(suffix);
}

// Moves track i of `from` to the front of `to`, the FILE after it, where all its indexes lie.
void MoveToFrontOf(CUE_File& from, int i, CUE_File& to) {
  CUE_Track* moved = to.AddTrackCopy(from.GetTrack(i));
  if (!moved) return;
  moved->EnterNextFile();
  to.MoveTrack(to.TrackCount() - 1, 0);
  from.RemoveTrack(i, true);
}

}  // namespace

int SplitHiddenTracks(CUE_Sheet& sheet, double limitMs, const AskHiddenTrack& ask) {
  int split = 0;
  for (int f = 0; f < sheet.FileCount(); ++f) {
    CUE_File& file = *sheet.GetFile(f);
    for (int i = 0; i < file.TrackCount(); ++i) {
      CUE_Track* track = file.GetTrack(i);
      const long double pregap = file.GetTrackPregap(i);
      if (!(pregap > limitMs)) continue;
      // Where the track starts: its INDEX 01, the entry after an INDEX 00.
      const int start = track->GetIndex(0)->Number == 0 ? 1 : 0;
      if (start >= track->IndexCount()) continue;
      if (!ask || !ask(*track, limitMs / 1000.0)) continue;

      const bool startsInNextFile = track->GetIndex(start)->InNextFile;
      // The copy covers the pregap alone, from the track's first index, or from the start of
      // the FILE where the audio before that index is the pregap. The INDEX 01 and every
      // index after it (INDEX 02, ...) stay with the track, so nothing is asked about or
      // cut twice.
      const CUE_Time from = file.HasLeadIn(i) ? CUE_Time(0) : track->GetIndex(0)->Time;
      CUE_Track* copy = file.AddTrackCopy(track);
      copy->DeleteIndexes();
      copy->AddIndex(1, from);
      AppendToTexts(*copy, u" (H)");
      if (start > 0) track->RemoveIndex(0, true);
      file.MoveTrack(file.TrackCount() - 1, i);
      ++split;
      ++i;  // the track itself, which now starts at its INDEX 01
      if (startsInNextFile) {
        if (CUE_File* next = sheet.GetFile(f + 1)) MoveToFrontOf(file, i, *next);
      }
    }
  }
  return split;
}
