#pragma once
class TEditTrack;

// The track editor's texts (section EditTrackForm).
void ApplyTexts(TEditTrack* window);
