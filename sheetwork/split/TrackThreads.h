#pragma once
// How many tracks of a split are cut at once, by the task's priority
// (`ThreadLvl`, "Idle" 0 ... "Time critical" 6): a normal or higher priority uses every
// core; a lower one leaves cores to the rest of the machine, "Idle" all but one.
int TrackThreadsOfPriority(int threadLvl, unsigned cores);
