#include "platform/HeapGrowth.h"

#include <cstdlib>  // names the C library (__GLIBC__)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Blocks up to this size come from the heap instead of mappings of their own: any buffer of a
// reader or writer, far less than a track.
constexpr int HeapBlockLimit = 4 << 20;
// A heap grows by at least this much, and keeps as much free at its top when it shrinks.
constexpr int HeapStep = 8 << 20;

}  // namespace

void KeepBuffersInHeap() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, HeapBlockLimit);
  mallopt(M_TOP_PAD, HeapStep);
#endif
}
