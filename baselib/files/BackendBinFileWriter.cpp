#include "baselib/files/BackendBinFileWriter.h"

#include <algorithm>

BackendBinFileWriter::BackendBinFileWriter(std::unique_ptr<FileBackend> backend, bool buffered, int windowSize)
    : BackendBinFile(std::move(backend), buffered) {
  if (buffered) {
    window_ = std::make_unique<WriteWindow>(windowSize);
    BufferSize = window_->Capacity();
  }
}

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
