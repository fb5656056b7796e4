#pragma once
// The operating-system side of a byte file: a stdio stream or a POSIX descriptor.
// The byte-file classes keep position and size; a backend only moves bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>

class FileBackend {
public:
  enum class Access { Read, Write, Append };

  virtual ~FileBackend() = default;
  // Read: an existing file that is not a folder. Write: created or truncated.
  // Append: created when missing, kept otherwise; every write lands at the end.
  virtual bool Open(const std::filesystem::path& path, Access access) = 0;
  // False when closing failed or any earlier write was lost.
  virtual bool Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual bool SeekTo(int64_t position) = 0;
  // -1 when unknown.
  virtual int64_t Position() = 0;
  // The physical size; -1 when unknown.
  virtual int64_t Size() = 0;
  // Bytes moved; fewer at the end of the file or on an error.
  virtual size_t Read(void* buffer, size_t length) = 0;
  virtual size_t Write(const void* buffer, size_t length) = 0;
  // The descriptor, for copies inside the kernel; -1 for streams.
  virtual int Descriptor() const { return -1; }
  // Opens for reading the file `other` has open, on a descriptor of its own that reads at
  // its own positions: the same file, whatever its name leads to now.
  virtual bool OpenSame(const FileBackend& other) = 0;
  // The descriptor of the open file, streams' too; -1 when closed.
  virtual int OpenFile() const = 0;
  // Bytes read at position from the open file, leaving Position alone, also on several
  // threads at once (pread on the descriptor); fewer at the end or on an error.
  size_t ReadAt(void* buffer, size_t length, int64_t position) const;
};
