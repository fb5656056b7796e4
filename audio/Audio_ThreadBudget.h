#pragma once
// How many threads the audio layer's work may take, and the order its locks are taken in.
//
// A split cuts at most SplitThreads(Audio_Splitter::TrackThreads) tracks of a FILE at once,
// each on a thread of its own, beside the loop's thread. A unit format whose walk searches
// pages on threads of its own while the tracks are cut (Ogg's) takes at most
// SplitSearchThreads for it. An opening scan's search, where a format has one, takes at most
// ScanSearchThreads beside the thread that opens the file.
//
// Locks: each lock of the layer (the executor's, a page search's, a stream state chain's,
// a decode-ahead's, the APE verification's) is taken alone: no code holds one while it takes
// another, nor while it calls a splitter's or reader's steps, a job or the application's
// callbacks.
#include <algorithm>

namespace audiothreads {

// Each cut holds a decoder or reader and its buffers (up to about 1 MB): more would pass
// the memory a split may take.
constexpr int MaxSplitThreads = 8;
// Search threads beside one reading thread; more gain nothing on one disk.
constexpr int MaxSearchThreads = 4;

// The tracks cut at once for `requested` (Audio_Splitter::TrackThreads): 0 or less follows
// the cores this process may run on; at least 1, at most MaxSplitThreads.
int SplitThreads(int requested);
// The page search beside a split's walk: half the split's threads, at most `scanThreads`
// (what the format's opening scan takes).
int SplitSearchThreads(int requested, int scanThreads);
// The search threads of an opening scan, for `requested` (0: as the cores allow): the
// thread that opens the file keeps one core.
int ScanSearchThreads(int requested);

}  // namespace audiothreads
