#pragma once
// Reading a byte file at a position without moving its own, and what its kind allows of the
// copies and reads that go past its window.
#include <cstdint>

#include "baselib/files/CBinFile.h"

// True when ReadAt reads this open file, also from several threads at once while it stays
// open (the descriptor kinds and the stdio kinds both; not a file of another kind).
bool ReadsAtPositions(const CBinFileReader& file);
// Reads up to length bytes at position, leaving the file's position alone: the bytes read,
// fewer at the end or on a failed read; -1 when the file's kind cannot (see ReadsAtPositions).
int ReadAt(const CBinFileReader& file, void* buffer, int length, int64_t position);
// True when a writer of the descriptor kinds copies from this open reader inside the kernel
// (CBinFileWriter::CopyFrom): the reader is of those kinds too.
bool KernelCopiesFrom(const CBinFileReader& file);
