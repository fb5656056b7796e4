/*
 * Moves bytes through a C stream, made in one of two ways. Open wraps a fresh descriptor with
 * fdopen; OpenSame duplicates another backend's descriptor and wraps it in a custom stream whose
 * callbacks keep their own offset in a SharedRead. The stream owns its descriptor either way, so
 * Close needs only fclose.
 */
#include "baselib/files/StdioFileBackend.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>

#include "baselib/files/OpenDescriptor.h"

namespace {

// A stream's side of a descriptor shared with other readers: reads at its own offset.
struct SharedRead {
  int Fd = -1;
  off64_t At = 0;
};

ssize_t ReadShared(void* cookie, char* buffer, size_t size) {
  auto* shared = static_cast<SharedRead*>(cookie);
  for (;;) {
    // Duplicated descriptors share one kernel offset; pread leaves it alone, so the other reader
    // is not disturbed.
    const ssize_t n = pread(shared->Fd, buffer, size, shared->At);
    if (n < 0 && errno == EINTR) continue;
    if (n > 0) shared->At += n;
    return n;
  }
}

int SeekShared(void* cookie, off64_t* offset, int whence) {
  auto* shared = static_cast<SharedRead*>(cookie);
  off64_t base = 0;
  if (whence == SEEK_CUR) {
    base = shared->At;
  } else if (whence == SEEK_END) {
    struct stat info;
    if (fstat(shared->Fd, &info) != 0) return -1;
    base = info.st_size;
  }
  // Refusing here leaves At unchanged. Positions past the end are accepted, and reads there return
  // 0.
  if (base + *offset < 0) return -1;
  shared->At = base + *offset;
  *offset = shared->At;
  return 0;
}

// Runs from fclose and frees the SharedRead, which must not be used afterwards.
int CloseShared(void* cookie) {
  auto* shared = static_cast<SharedRead*>(cookie);
  const int closed = ::close(shared->Fd);
  delete shared;
  return closed;
}

}  // namespace

StdioFileBackend::~StdioFileBackend() { Close(); }

bool StdioFileBackend::Open(const std::filesystem::path& path, Access access) {
  Close();
  const int fd = OpenDescriptor(path, access);
  if (fd < 0) return false;
  // With fdopen, "wb" does not truncate; OpenDescriptor has already emptied the file.
  const char* mode = access == Access::Read ? "rb" : (access == Access::Write ? "wb" : "ab");
  stream_ = fdopen(fd, mode);
  if (!stream_) {
    ::close(fd);
    return false;
  }
  writing_ = access != Access::Read;
  return true;
}

bool StdioFileBackend::OpenSame(const FileBackend& other) {
  Close();
  const int source = other.OpenFile();
  const int fd = source >= 0 ? fcntl(source, F_DUPFD_CLOEXEC, 0) : -1;
  if (fd < 0) return false;
  auto* shared = new SharedRead{fd, 0};
  stream_ = fopencookie(shared, "rb", cookie_io_functions_t{&ReadShared, nullptr, &SeekShared, &CloseShared});
  if (!stream_) {
    // Without a stream nothing else would release the descriptor and the SharedRead.
    CloseShared(shared);
    return false;
  }
  shared_ = fd;
  writing_ = false;
  return true;
}

int StdioFileBackend::OpenFile() const {
  if (!stream_) return -1;
  // fileno has no descriptor to give for a stream made by fopencookie, hence the copy in shared_.
  return shared_ >= 0 ? shared_ : fileno(stream_);
}

bool StdioFileBackend::Close() {
  if (!stream_) return true;
  // A write that failed while stdio emptied its buffer earlier leaves the error flag set.
  const bool hadError = std::ferror(stream_) != 0;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  shared_ = -1;
  return closed && !hadError;
}

bool StdioFileBackend::SeekTo(int64_t position) {
  return stream_ && fseeko(stream_, static_cast<off_t>(position), SEEK_SET) == 0;
}

int64_t StdioFileBackend::Position() { return stream_ ? static_cast<int64_t>(ftello(stream_)) : -1; }

int64_t StdioFileBackend::Size() {
  if (!stream_) return -1;
  // Bytes still in the stream's buffer are unknown to fstat until they are flushed.
  if (writing_) std::fflush(stream_);
  struct stat info;
  if (fstat(OpenFile(), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

size_t StdioFileBackend::Read(void* buffer, size_t length) {
  return stream_ ? std::fread(buffer, 1, length, stream_) : 0;
}

size_t StdioFileBackend::Write(const void* buffer, size_t length) {
  return stream_ ? std::fwrite(buffer, 1, length, stream_) : 0;
}
