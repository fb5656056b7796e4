/*
 * Checks every track before writing to one, so a single named performer leaves the whole sheet
 * unchanged.
 */
#include "baselib/cue/DiscPerformer.h"

#include "baselib/cue/CUE_Sheet.h"

void CopyDiscPerformerToTracks(CUE_Sheet& sheet) {
  for (const auto& file : sheet.Files)
    for (const auto& track : file->Tracks)
      if (track->Performer.HasValue()) return;
  for (auto& file : sheet.Files)
    for (auto& track : file->Tracks) track->Performer = sheet.Performer;
}
