#pragma once
// Root of the byte files and text files: path, direction, size, open flag.
#include <cstdint>
#include <string>

class CFile {
public:
  virtual ~CFile() = default;

  // Closes the file. For writers false means some write (or the final flush) failed.
  virtual bool Close() = 0;
  virtual bool IsEOF() const = 0;
  virtual int64_t Tell() const = 0;
  // whence 0 from the start, 1 from the current position, 2 from the end.
  virtual bool Seek(int64_t offset, int whence) = 0;
  virtual void Rewind() = 0;

  void SetPath(const std::u16string& path) { Path = path; }

  std::u16string Path;   // empty while closed
  uint8_t Mode = 0;      // 1 reader, 2 writer, 0 neither; kept across Close
  int64_t Size = 0;      // bytes; 0 while closed
  bool IsOpen = false;
};
