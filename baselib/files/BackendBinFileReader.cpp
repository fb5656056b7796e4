/*
 * Reads a byte file through a backend, either directly or through a read window. Read clamps the
 * request to the size taken at opening, then picks the path by whether window_ exists. Without a
 * window the backend's own position follows position_; with one, a seek moves only position_, so
 * fetches must give the backend the position.
 */
#include "baselib/files/BackendBinFileReader.h"

#include <algorithm>
#include <cstring>
#include <string>

BackendBinFileReader::BackendBinFileReader(std::unique_ptr<FileBackend> backend, bool buffered, int windowSize)
    : BackendBinFile(std::move(backend), buffered) {
  if (buffered) {
    window_ = std::make_unique<ReadWindow>(windowSize);
    BufferSize = window_->Capacity();
  }
}

BackendBinFileReader::~BackendBinFileReader() { Close(); }

bool BackendBinFileReader::Open(const std::u16string& path, bool) {
  Close();
  return OpenBackend(path, FileBackend::Access::Read, 1);
}

bool BackendBinFileReader::OpenSame(const CBinFileReader& other) {
  // Close runs first, so a reader handed itself finds IsOpen false and returns false.
  Close();
  const auto* same = dynamic_cast<const BackendBinFileReader*>(&other);
  if (!same || !same->IsOpen || (window_ && BufferSize <= 0)) return false;
  return backend_->OpenSame(*same->backend_) && BackendOpened(same->Path);
}

std::u16string BackendBinFileReader::OpenFileName() const {
  const int fd = IsOpen ? backend_->OpenFile() : -1;
  if (fd < 0) return {};
  const std::string name = "/proc/self/fd/" + std::to_string(fd);
  return std::u16string(name.begin(), name.end());
}

int BackendBinFileReader::ReadAt(void* buffer, int length, int64_t position) const {
  if (!IsOpen || !buffer || length < 1 || position < 0) return 0;
  return static_cast<int>(backend_->ReadAt(buffer, static_cast<size_t>(length), position));
}

bool BackendBinFileReader::Close() {
  // Bytes held from the old file must not answer a read at the same position in the next one.
  if (window_) window_->Invalidate();
  return CloseBackend();
}

int64_t BackendBinFileReader::GetSize() {
  if (!IsOpen) return 0;
  // The backend is asked anew, while Size keeps the length found at opening and still bounds Read.
  return std::max<int64_t>(backend_->Size(), 0);
}

int BackendBinFileReader::Read(void* buffer, int length) {
  if (!IsOpen || !buffer || length < 1 || position_ >= Size) return 0;
  const int64_t wanted = std::min<int64_t>(length, Size - position_);
  auto* out = static_cast<uint8_t*>(buffer);
  return window_ ? ReadWindowed(out, wanted) : ReadDirect(out, wanted);
}

int BackendBinFileReader::ReadDirect(uint8_t* out, int64_t length) {
  const size_t got = backend_->Read(out, static_cast<size_t>(length));
  // After a short read the position comes from the backend, with position_ plus the bytes received
  // as the fallback.
  if (got == static_cast<size_t>(length)) position_ += length;
  else SyncPosition(position_ + static_cast<int64_t>(got));
  return static_cast<int>(got);
}

int BackendBinFileReader::ReadWindowed(uint8_t* out, int64_t length) {
  int64_t done = 0;
  // With a 4096-byte window that holds the next 3996 of 10000 wanted bytes, those are copied and
  // the other 6004 go through ReadPast.
  while (done < length) {
    if (!window_->Holds(position_)) {
      // A run as long as the window goes straight to the caller: passing it through the
      // window would only copy it once more.
      if (length - done >= window_->Capacity()) return static_cast<int>(done + ReadPast(out + done, length - done));
      if (!window_->Load(*backend_, position_, Size)) break;
    }
    const int64_t n = std::min(length - done, window_->BytesFrom(position_));
    std::memcpy(out + done, window_->At(position_), static_cast<size_t>(n));
    done += n;
    position_ += n;
  }
  return static_cast<int>(done);
}

int64_t BackendBinFileReader::ReadPast(uint8_t* out, int64_t length) {
  // Windowed seeks move position_ alone, so the backend may stand elsewhere.
  if (!backend_->SeekTo(position_)) return 0;
  int64_t got = static_cast<int64_t>(backend_->Read(out, static_cast<size_t>(length)));
  // A file that shrank under the reader gives what whole windows would have given: the
  // window that meets the new end fails, as a short load does.
  if (got < length) got = got / window_->Capacity() * window_->Capacity();
  // After a short read of 10000 bytes with a 4096-byte window, only 8192 count, though the buffer
  // may hold more.
  position_ += got;
  return got;
}
