#pragma once
#include <cstdio>

#include "baselib/files/FileBackend.h"

// The C runtime's buffered streams ("rb", "wb", "ab").
class StdioFileBackend final : public FileBackend {
public:
  ~StdioFileBackend() override;
  bool Open(const std::filesystem::path& path, Access access) override;
  bool Close() override;
  bool IsOpen() const override { return stream_ != nullptr; }
  bool SeekTo(int64_t position) override;
  int64_t Position() override;
  int64_t Size() override;
  size_t Read(void* buffer, size_t length) override;
  size_t Write(const void* buffer, size_t length) override;
  // A stream of its own over a descriptor of the other's file, reading at its own positions.
  bool OpenSame(const FileBackend& other) override;
  int OpenFile() const override;

private:
  std::FILE* stream_ = nullptr;
  int shared_ = -1;  // the descriptor beneath a stream OpenSame made; the stream closes it
  bool writing_ = false;
};
