#include "baselib/cue/HiddenTracks.h"

#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/cue/CUE_Track.h"

namespace {

void AppendToTexts(CUE_Track& track, std::u16string_view suffix) {
  track.Title.Append(suffix);
  track.Performer.Append(suffix);
  track.Songwriter.Append(suffix);
}

// Moves track i of `from` to the front of `to`.
void MoveToFrontOf(CUE_File& from, int i, CUE_File& to) {
  to.AddTrackCopy(from.GetTrack(i));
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
      if (!(pregap > limitMs) || track->IndexCount() < 2) continue;
      if (!ask || !ask(*track, limitMs / 1000.0)) continue;

      const bool startsInNextFile = track->FirstIndexInNextFile() == 1;
      CUE_Track* copy = file.AddTrackCopy(track);
      // The copy covers the pregap alone: the INDEX 01 and every index after it (INDEX 02,
      // ...) stay with the track, so no stretch is asked about or cut twice.
      while (copy->IndexCount() > 1) copy->RemoveIndex(copy->IndexCount() - 1, true);
      copy->GetIndex(0)->SetNumber(1);
      AppendToTexts(*copy, u" (H)");
      track->RemoveIndex(0, true);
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
