/*
 * Offers positioned reads on the general reader type by finding out at run time whether the object
 * is a BackendBinFileReader.
 */
#include "baselib/files/ReadAt.h"

#include "baselib/files/BackendBinFileReader.h"

bool ReadsAtPositions(const CBinFileReader& file) {
  return file.IsOpen && dynamic_cast<const BackendBinFileReader*>(&file) != nullptr;
}

int ReadAt(const CBinFileReader& file, void* buffer, int length, int64_t position) {
  const auto* reader = dynamic_cast<const BackendBinFileReader*>(&file);
  // -1 stays distinct from 0 bytes read.
  if (!reader || !file.IsOpen) return -1;
  return reader->ReadAt(buffer, length, position);
}

bool KernelCopiesFrom(const CBinFileReader& file) { return file.NativeDescriptor() >= 0; }
