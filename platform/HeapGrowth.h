#pragma once
// How the C library's heap takes memory from the system and gives it back, set once at a
// program's start. A split cuts tracks on several threads, each with buffers of a few hundred
// KiB that the next track's cutter needs again. By default each such buffer is mapped anew,
// faulted in page by page and unmapped when its cut ends, and a thread's heap is shrunk
// whenever its top is free: every unmapping and shrinking changes the process's memory map,
// which stops the other threads for a flush of their address translations. Kept in the
// heap, the buffers are reused as they are.
void KeepBuffersInHeap();
