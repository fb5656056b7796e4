/*
 * Holds what the byte files share whatever their backend: the range check for seeks, the buffered
 * copy that writers fall back to, and the factories that turn a FileIOMode into a concrete reader
 * or writer. The factories return closed objects; the caller still has to open them.
 */
#include "baselib/files/CBinFile.h"

#include <algorithm>
#include <new>

#include "baselib/files/CBinFileReader_STDIO.h"
#include "baselib/files/CBinFileReader_STDIOBUF.h"
#include "baselib/files/CBinFileReader_WINIO.h"
#include "baselib/files/CBinFileReader_WINIOBUF.h"
#include "baselib/files/CBinFileWriter_STDIO.h"
#include "baselib/files/CBinFileWriter_STDIOBUF.h"
#include "baselib/files/CBinFileWriter_WINIO.h"
#include "baselib/files/CBinFileWriter_WINIOBUF.h"

// target may be overwritten even when the result is false, so use it only on true. With current 80
// and size 100, an offset of 20 from the current position gives 100 and passes, while 21 is
// refused.
bool CBinFile::SeekTarget(int64_t offset, int whence, int64_t current, int64_t size, int64_t& target) {
  int64_t base;
  switch (whence) {
    case 0: base = 0; break;
    case 1: base = current; break;
    case 2: base = size; break;
    default: return false;
  }
  if (__builtin_add_overflow(base, offset, &target)) return false;
  return target >= 0 && target <= size;
}

int64_t CBinFileWriter::CopyFrom(CBinFileReader& source, int64_t length) {
  // Small enough to stay in the processor's cache while it is read and written.
  constexpr int Run = 65536;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[Run]);
  if (!buffer) return 0;
  int64_t done = 0;
  while (done < length) {
    // A length of 150000 goes in runs of 65536, 65536 and 18928.
    const int want = static_cast<int>(std::min<int64_t>(Run, length - done));
    const int got = source.Read(buffer.get(), want);
    const int put = got > 0 ? Write(buffer.get(), got) : 0;
    done += put;
    // A short read is still written before the loop ends. After a short write the source stands
    // past bytes that never arrived here.
    if (got < want || put < got) break;
  }
  return done;
}

std::unique_ptr<CBinFileReader> CreateBinFileReader(FileIOMode mode, int bufferSize) {
  // Turns failure to allocate the object into null, the same answer as for an unknown mode.
  try {
    switch (mode) {
      case FileIO_Stdio: return std::make_unique<CBinFileReader_STDIO>();
      case FileIO_StdioBuffered: return std::make_unique<CBinFileReader_STDIOBUF>(bufferSize);
      case FileIO_Posix: return std::make_unique<CBinFileReader_WINIO>();
      case FileIO_PosixBuffered: return std::make_unique<CBinFileReader_WINIOBUF>(bufferSize);
      default: return nullptr;
    }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::unique_ptr<CBinFileWriter> CreateBinFileWriter(FileIOMode mode, int bufferSize) {
  try {
    switch (mode) {
      case FileIO_Stdio: return std::make_unique<CBinFileWriter_STDIO>();
      case FileIO_StdioBuffered: return std::make_unique<CBinFileWriter_STDIOBUF>(bufferSize);
      case FileIO_Posix: return std::make_unique<CBinFileWriter_WINIO>();
      case FileIO_PosixBuffered: return std::make_unique<CBinFileWriter_WINIOBUF>(bufferSize);
      default: return nullptr;
    }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
