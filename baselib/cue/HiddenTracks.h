#pragma once
// Hidden tracks: a track whose pregap is longer than the limit probably hides a track of
// its own in that pregap. On the user's Yes the pregap becomes a track: a copy of the
// track, titled with " (H)", that starts where the pregap started, placed before the
// track, which now starts at its INDEX 01 and keeps its later indexes. Both keep the
// track's number.
//
// When the INDEX 01 lies in the next FILE (the pregap ends one FILE and the track begins
// the next), the track itself moves to the front of that FILE, so that it is cut there
// and the " (H)" copy runs from its pregap to the end of its own FILE and on into the
// next one. Such a pregap is known only once the first FILE's length is.
//
// The audio before the first index of a FILE's first track, when no track runs on into
// that FILE, is that track's pregap too: its " (H)" copy starts at the FILE's start.
#include <functional>

class CUE_Sheet;
class CUE_Track;

// Asked for each track whose pregap passes the limit; true splits it.
using AskHiddenTrack = std::function<bool(const CUE_Track& track, double limitSeconds)>;

// Asks for every track of every FILE, in order; returns the number of tracks split.
int SplitHiddenTracks(CUE_Sheet& sheet, double limitMs, const AskHiddenTrack& ask);
