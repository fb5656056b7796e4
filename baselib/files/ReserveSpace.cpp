#include "baselib/files/ReserveSpace.h"

#include <fcntl.h>

void ReserveSpace(CBinFileWriter& file, int64_t length) {
  const int descriptor = file.NativeDescriptor();
  const int64_t position = file.Tell();
  if (descriptor < 0 || position < 0 || length < 1) return;
  // The size is kept, so that a write cut short leaves no zeros after what was written; a
  // file system that cannot reserve refuses, and is written as before.
  fallocate(descriptor, FALLOC_FL_KEEP_SIZE, position, length);
}
