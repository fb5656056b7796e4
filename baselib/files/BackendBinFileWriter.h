#pragma once
// A byte-file writer over a stdio or POSIX backend, with or without a window buffer.
#include <sys/types.h>

#include <memory>

#include "baselib/files/BackendBinFile.h"
#include "baselib/files/WriteWindow.h"

class BackendBinFileWriter : public BackendBinFile<CBinFileWriter> {
public:
  // `windowSize` matters only when `buffered`; a buffered writer without a buffer
  // refuses to open.
  BackendBinFileWriter(std::unique_ptr<FileBackend> backend, bool buffered, int windowSize);
  ~BackendBinFileWriter() override;

  bool Open(const std::u16string& path, bool append) override;
  // Writes what the window holds first; false when any write of this file failed.
  bool Close() override;
  int64_t GetSize() override;
  int Write(const void* buffer, int length) override;
  // Between two descriptors, with copy_file_range; else through the base's buffer.
  int64_t CopyFrom(CBinFileReader& source, int64_t length) override;

  // The kernel's copy that CopyFrom calls, copy_file_range's own form. A test puts one in
  // its place that refuses as some file systems do, so that the buffered copy it falls back
  // to is tried on the same files. Gives the one it replaced; null puts copy_file_range back.
  using KernelCopy = ssize_t (*)(int in, loff_t* inAt, int out, loff_t* outAt, size_t length, unsigned flags);
  static KernelCopy ReplaceKernelCopy(KernelCopy copy);

private:
  int WriteDirect(const uint8_t* data, int length);
  int WriteWindowed(const uint8_t* data, int length);
  // The kernel copy; -1 when the kernel cannot copy between these files (nothing moved).
  int64_t CopyInKernel(CBinFileReader& source, int64_t length);

  std::unique_ptr<WriteWindow> window_;
  bool append_ = false;
  bool failed_ = false;
};
