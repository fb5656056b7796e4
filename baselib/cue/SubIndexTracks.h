#pragma once
// Sub-indexes: a track with indexes after its INDEX 01 (INDEX 02, 03 ...) probably holds
// further tracks. On the user's Yes each such index becomes a track of its own: a copy of
// the track with only an INDEX 01 at that index's time, titled with " (01)", " (02)" ...,
// placed after the track in order; the track keeps its INDEX 00 and INDEX 01. The copies
// keep the track's number. A copy whose index lies in the next FILE goes to the front of
// that FILE (in order), so that it is cut from there.
#include <functional>

class CUE_Sheet;
class CUE_Track;

using AskSubIndexTrack = std::function<bool(const CUE_Track& track)>;

// Asks for every track of every FILE, in order; returns the number of tracks split.
int SplitSubIndexTracks(CUE_Sheet& sheet, const AskSubIndexTrack& ask);
