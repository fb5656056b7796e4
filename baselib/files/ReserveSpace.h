#pragma once
// Telling the file system ahead how much a writer is about to write, so that it allocates
// the blocks at once instead of page by page as the bytes arrive.
#include <cstdint>

#include "baselib/files/CBinFile.h"

// The next `length` bytes from the writer's position will be written. A file system that
// can reserves their blocks now; elsewhere, and for the stdio kinds, nothing happens. Only
// a hint: a failure is not reported. The file's size stays what is written, but blocks
// reserved past it stay with the file until it is removed: reserve only what will come.
void ReserveSpace(CBinFileWriter& file, int64_t length);
