#pragma once
// How many threads the audio layer's work may take, and the order its locks are taken in.
//
// A split cuts at most SplitThreads(Audio_Splitter::TrackThreads) tracks of a FILE at once:
// each cut is a job on the FILE's executor (Audio_Executor) of that many threads, beside the
// loop's thread, which plans, walks and places. A job that waits for a job it submitted runs
// it itself when no thread has taken it yet, so work a cut hands on takes no thread beyond
// these and never waits for a free one. A unit format whose walk searches pages on threads of
// its own while the tracks are cut (Ogg's) takes at most SplitSearchThreads for it. An opening
// scan's search, where a format has one, takes at most ScanSearchThreads beside the thread
// that opens the file. Threads take the priority of the thread that makes them.
//
// Stops: the application's stop (OnStopRequest) is looked for by the loop each time a job
// reports, and becomes the executor's stop, which stops every job's own token.
//
// Locks: the executor's and a page search's are each taken alone: no code holds one while it
// takes another, nor while it calls a splitter's or reader's steps, a job, a wait for a job,
// or the application's callbacks. The APE verification's comes first: it is held over the
// library's verification, whose progress goes to the application's callbacks (and to the
// locks they take), and no code takes it while it holds another.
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
