#pragma once
#include "baselib/files/FileBackend.h"

// A POSIX file descriptor, in place of a Win32 file handle.
class PosixFileBackend final : public FileBackend {
public:
  ~PosixFileBackend() override;
  bool Open(const std::filesystem::path& path, Access access) override;
  bool Close() override;
  bool IsOpen() const override { return fd_ >= 0; }
  bool SeekTo(int64_t position) override;
  int64_t Position() override;
  int64_t Size() override;
  size_t Read(void* buffer, size_t length) override;
  size_t Write(const void* buffer, size_t length) override;
  int Descriptor() const override { return fd_; }

private:
  int fd_ = -1;
  int64_t offset_ = -1;  // the descriptor's offset as this object moved it; -1: not known
};
