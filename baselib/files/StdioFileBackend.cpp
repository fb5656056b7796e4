#include "baselib/files/StdioFileBackend.h"

#include <sys/stat.h>
#include <unistd.h>

#include "baselib/files/OpenDescriptor.h"

StdioFileBackend::~StdioFileBackend() { Close(); }

bool StdioFileBackend::Open(const std::filesystem::path& path, Access access) {
  Close();
  const int fd = OpenDescriptor(path, access);
  if (fd < 0) return false;
  const char* mode = access == Access::Read ? "rb" : (access == Access::Write ? "wb" : "ab");
  stream_ = fdopen(fd, mode);
  if (!stream_) {
    ::close(fd);
    return false;
  }
  writing_ = access != Access::Read;
  return true;
}

bool StdioFileBackend::Close() {
  if (!stream_) return true;
  // A write that failed while stdio emptied its buffer earlier leaves the error flag set.
  const bool hadError = std::ferror(stream_) != 0;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  return closed && !hadError;
}

bool StdioFileBackend::SeekTo(int64_t position) {
  return stream_ && fseeko(stream_, static_cast<off_t>(position), SEEK_SET) == 0;
}

int64_t StdioFileBackend::Position() { return stream_ ? static_cast<int64_t>(ftello(stream_)) : -1; }

int64_t StdioFileBackend::Size() {
  if (!stream_) return -1;
  if (writing_) std::fflush(stream_);
  struct stat info;
  if (fstat(fileno(stream_), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

size_t StdioFileBackend::Read(void* buffer, size_t length) {
  return stream_ ? std::fread(buffer, 1, length, stream_) : 0;
}

size_t StdioFileBackend::Write(const void* buffer, size_t length) {
  return stream_ ? std::fwrite(buffer, 1, length, stream_) : 0;
}
