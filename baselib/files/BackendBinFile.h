#pragma once
// What the byte-file readers and writers share: a backend, the position, Seek and the
// checks of Open. A reader or writer with a window moves only its own position on a
// Seek; one without keeps the backend at the position.
#include <memory>
#include <string>

#include "baselib/files/CBinFile.h"
#include "baselib/files/FileBackend.h"
#include "platform/FilePaths.h"

template <class Direction>
class BackendBinFile : public Direction {
public:
  bool IsEOF() const override { return !this->IsOpen || position_ >= this->Size; }
  int64_t Tell() const override { return this->IsOpen ? position_ : -1; }

  bool Seek(int64_t offset, int whence) override {
    int64_t target;
    if (!this->IsOpen || !CBinFile::SeekTarget(offset, whence, position_, this->Size, target)) return false;
    if (!windowed_ && !backend_->SeekTo(target)) {
      SyncPosition(position_);
      return false;
    }
    position_ = target;
    return true;
  }

  void Rewind() override {
    if (this->IsOpen) Seek(0, 0);
  }

  int NativeDescriptor() const override { return this->IsOpen ? backend_->Descriptor() : -1; }

protected:
  BackendBinFile(std::unique_ptr<FileBackend> backend, bool windowed)
      : backend_(std::move(backend)), windowed_(windowed) {}

  // Opens the backend after the checks every kind makes; the caller sets the position.
  bool OpenBackend(const std::u16string& path, FileBackend::Access access, uint8_t mode) {
    if (this->Mode != mode || path.empty() || path.find(u'\0') != std::u16string::npos) return false;
    if (windowed_ && this->BufferSize <= 0) return false;  // no window to go through
    if (!backend_->Open(ToFsPath(path), access)) return false;
    return BackendOpened(path);
  }

  // The backend was opened for path: the fields of an open file, at its start.
  bool BackendOpened(const std::u16string& path) {
    const int64_t size = backend_->Size();
    if (size < 0) {
      backend_->Close();
      return false;
    }
    this->SetPath(path);
    this->Size = size;
    this->IsOpen = true;
    position_ = 0;
    return true;
  }

  // Closes the backend and resets the fields of a closed file; false when closing failed.
  bool CloseBackend() {
    const bool closed = backend_->Close();
    this->Path.clear();
    this->Size = 0;
    this->IsOpen = false;
    position_ = 0;
    return closed;
  }

  // After a short transfer or a failed move: the position the backend reports.
  void SyncPosition(int64_t fallback) {
    const int64_t actual = backend_->Position();
    position_ = actual >= 0 ? actual : fallback;
  }

  std::unique_ptr<FileBackend> backend_;
  int64_t position_ = 0;

private:
  bool windowed_;
};
