#pragma once
// Byte files in four I/O modes: stdio streams or POSIX descriptors, each with or
// without the file class's own window buffer. Positions and sizes are 64-bit.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "baselib/files/CFile.h"

enum FileIOMode : int {
  FileIO_None = 0,
  FileIO_Stdio = 1,          // "Standard I/O"
  FileIO_StdioBuffered = 2,  // "Standard I/O (Buffered)"
  FileIO_Posix = 3,          // in place of "Windows I/O"
  FileIO_PosixBuffered = 4,  // in place of "Windows I/O (Buffered)", the default
};

class CBinFile : public CFile {
public:
  // Closes whatever is open, then opens by Mode. Writers: truncate, or with `append`
  // keep the content and write every byte at the end.
  virtual bool Open(const std::u16string& path, bool append) = 0;
  // The physical size of the open file; 0 when closed.
  virtual int64_t GetSize() = 0;

  int BufferSize = 0;  // size of the window buffer; 0 for the unbuffered kinds

  // The descriptor beneath, for copies inside the kernel; -1 for the stdio kinds.
  virtual int NativeDescriptor() const { return -1; }

protected:
  // The position that Seek(offset, whence) asks for from `current`, when it lies in 0..size.
  static bool SeekTarget(int64_t offset, int whence, int64_t current, int64_t size, int64_t& target);
};

class CBinFileReader : public CBinFile {
public:
  CBinFileReader() { Mode = 1; }
  // Bytes read; 0 at the end, when closed, for a null buffer or length < 1.
  virtual int Read(void* buffer, int length) = 0;
  // Closes whatever is open, then opens the file `other` has open, not its name (which may
  // lead to another file by now), to read it at positions of its own while `other` reads
  // on, also on another thread. False when other is closed or of another kind.
  virtual bool OpenSame(const CBinFileReader& other) {
    (void)other;
    return false;
  }
  // A name that leads to the open file itself, whatever its own name leads to now, for a
  // library that opens files by name; empty when closed.
  virtual std::u16string OpenFileName() const { return {}; }
};

class CBinFileWriter : public CBinFile {
public:
  CBinFileWriter() { Mode = 2; }
  // Bytes accepted; 0 when closed, for a null buffer or length < 1.
  virtual int Write(const void* buffer, int length) = 0;
  // Moves length bytes from the source's position to this file's position, advancing both,
  // and returns the bytes moved: fewer at the source's end or when a read or write fails
  // (a failed write makes Close fail, as Write does). This base copies through a small
  // buffer; the descriptor kinds copy inside the kernel.
  virtual int64_t CopyFrom(CBinFileReader& source, int64_t length);
};

// Null for a mode outside 1..4.
std::unique_ptr<CBinFileReader> CreateBinFileReader(FileIOMode mode, int bufferSize);
std::unique_ptr<CBinFileWriter> CreateBinFileWriter(FileIOMode mode, int bufferSize);
