#pragma once
// A byte-file reader over a stdio or POSIX backend, with or without a window buffer.
#include <memory>

#include "baselib/files/BackendBinFile.h"
#include "baselib/files/ReadWindow.h"

class BackendBinFileReader : public BackendBinFile<CBinFileReader> {
public:
  // `windowSize` matters only when `buffered`; a buffered reader without a buffer
  // refuses to open.
  BackendBinFileReader(std::unique_ptr<FileBackend> backend, bool buffered, int windowSize);
  ~BackendBinFileReader() override;

  bool Open(const std::u16string& path, bool append) override;
  bool Close() override;
  int64_t GetSize() override;
  int Read(void* buffer, int length) override;
  bool OpenSame(const CBinFileReader& other) override;
  std::u16string OpenFileName() const override;
  // See ReadAt.h.
  int ReadAt(void* buffer, int length, int64_t position) const;

private:
  int ReadDirect(uint8_t* out, int64_t length);
  int ReadWindowed(uint8_t* out, int64_t length);
  // Reads from the position on without the window; the bytes read.
  int64_t ReadPast(uint8_t* out, int64_t length);

  std::unique_ptr<ReadWindow> window_;
};
