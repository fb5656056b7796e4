/*
 * Writes a byte file through a backend, either directly or by way of a window that is flushed when
 * it stops accepting the current position and again on Close. position_ and Size advance as bytes
 * are accepted, so they can run ahead of the backend while the window holds data. A short write or
 * failed flush sets failed_, which stays set until Close reports and clears it. CopyFrom tries the
 * kernel first and uses the base's buffered copy only when CopyInKernel gives -1.
 */
#include "baselib/files/BackendBinFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace {

std::atomic<BackendBinFileWriter::KernelCopy> kernelCopy{&copy_file_range};

}  // namespace

BackendBinFileWriter::KernelCopy BackendBinFileWriter::ReplaceKernelCopy(KernelCopy copy) {
  return kernelCopy.exchange(copy ? copy : &copy_file_range);
}

BackendBinFileWriter::BackendBinFileWriter(std::unique_ptr<FileBackend> backend, bool buffered, int windowSize)
    : BackendBinFile(std::move(backend), buffered) {
  if (buffered) {
    window_ = std::make_unique<WriteWindow>(windowSize);
    BufferSize = window_->Capacity();
  }
}

// Close has to run here, while window_ still exists to be flushed; its result is lost, so callers
// who need it close first.
BackendBinFileWriter::~BackendBinFileWriter() { Close(); }

bool BackendBinFileWriter::Open(const std::u16string& path, bool append) {
  Close();
  const auto access = append ? FileBackend::Access::Append : FileBackend::Access::Write;
  if (!OpenBackend(path, access, 2)) return false;
  if (append && !backend_->SeekTo(Size)) {
    CloseBackend();
    return false;
  }
  append_ = append;
  failed_ = false;
  position_ = append ? Size : 0;
  if (window_) window_->StartAt(position_);
  return true;
}

bool BackendBinFileWriter::Close() {
  if (!IsOpen) return true;
  bool ok = !failed_;
  if (window_ && !window_->Flush(*backend_)) ok = false;
  if (!CloseBackend()) ok = false;
  append_ = failed_ = false;
  return ok;
}

int64_t BackendBinFileWriter::GetSize() {
  if (!IsOpen) return 0;
  int64_t size = std::max<int64_t>(backend_->Size(), 0);
  // Bytes still in the window count too: 100 bytes in the file and a window ending at 150 give
  // 150.
  if (window_ && !window_->IsEmpty()) size = std::max(size, window_->End());
  return size;
}

int BackendBinFileWriter::Write(const void* buffer, int length) {
  if (!IsOpen || !buffer || length < 1) return 0;
  // Appending writes every byte at the end, whatever was sought before.
  if (append_ && position_ != Size) {
    position_ = Size;
    if (!window_ && !backend_->SeekTo(Size)) {
      failed_ = true;
      return 0;
    }
  }
  const auto* data = static_cast<const uint8_t*>(buffer);
  const int written = window_ ? WriteWindowed(data, length) : WriteDirect(data, length);
  if (written < length) failed_ = true;
  return written;
}

int64_t BackendBinFileWriter::CopyFrom(CBinFileReader& source, int64_t length) {
  if (!IsOpen || !source.IsOpen || length < 1) return 0;
  const int64_t copied = CopyInKernel(source, length);
  return copied >= 0 ? copied : CBinFileWriter::CopyFrom(source, length);
}

int64_t BackendBinFileWriter::CopyInKernel(CBinFileReader& source, int64_t length) {
  const int in = source.NativeDescriptor();
  const int out = backend_->Descriptor();
  // copy_file_range refuses a descriptor opened for appending, so appends take the buffered way.
  if (in < 0 || out < 0 || append_) return -1;
  // What the window holds goes first; the copy then lands at the position.
  if (window_ && !window_->Flush(*backend_)) {
    failed_ = true;
    return 0;
  }
  if (window_) window_->StartAt(position_);
  const int64_t from = source.Tell();
  // Limits the copy to what the source has left: Size 100, position 80 and length 50 give 20.
  length = std::min(length, source.Size - from);
  loff_t inAt = from;
  loff_t outAt = position_;
  int64_t done = 0;
  const KernelCopy copy = kernelCopy.load();
  while (done < length) {
    const ssize_t n = copy(in, &inAt, out, &outAt, static_cast<size_t>(length - done), 0);
    // Falling back is possible only while nothing has moved: neither file's position has changed
    // yet, so the caller can start over from the same place. After partial progress the same
    // errors count as a failed write.
    if (n < 0 && done == 0 &&
        (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF))
      return -1;  // not between these files: the caller copies through a buffer
    if (n <= 0) {
      if (n < 0) failed_ = true;
      break;
    }
    done += n;
  }
  // Both files move on by what was copied; the copy itself moved neither descriptor.
  source.Seek(from + done, 0);
  position_ += done;
  Size = std::max(Size, position_);
  // The copy wrote at outAt and left the backend's own offset behind, so the next write needs a
  // restarted window or a seek.
  if (window_)
    window_->StartAt(position_);
  else if (!backend_->SeekTo(position_))
    failed_ = true;
  return done;
}

int BackendBinFileWriter::WriteDirect(const uint8_t* data, int length) {
  const size_t written = backend_->Write(data, static_cast<size_t>(length));
  if (written == static_cast<size_t>(length)) position_ += length;
  else SyncPosition(position_ + static_cast<int64_t>(written));
  Size = std::max(Size, position_);
  return static_cast<int>(written);
}

int BackendBinFileWriter::WriteWindowed(const uint8_t* data, int length) {
  int64_t done = 0;
  while (done < length) {
    if (!window_->Accepts(position_)) {
      // A failed flush ends the loop with a short count, from which Write sets failed_.
      if (!window_->Flush(*backend_)) break;
      window_->StartAt(position_);
    }
    const size_t n = window_->Put(position_, data + done, static_cast<size_t>(length - done));
    done += static_cast<int64_t>(n);
    position_ += static_cast<int64_t>(n);
    Size = std::max(Size, position_);
  }
  return static_cast<int>(done);
}
