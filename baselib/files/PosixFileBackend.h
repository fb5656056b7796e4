#pragma once
#include "baselib/files/FileBackend.h"

// A POSIX file descriptor, in place of a Win32 file handle. Reads are positioned (pread),
// so that descriptors of one open file read on several threads at once.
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
  bool OpenSame(const FileBackend& other) override;
  int OpenFile() const override { return fd_; }

private:
  int fd_ = -1;
  bool Opened(int fd, Access access);

  int64_t offset_ = -1;  // where this object reads or writes next; -1: not known
  bool reading_ = false;
};
