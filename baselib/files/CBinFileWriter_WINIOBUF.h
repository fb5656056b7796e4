#pragma once
#include <memory>

#include "baselib/files/BackendBinFileWriter.h"
#include "baselib/files/PosixFileBackend.h"

// The byte-file writer over a POSIX descriptor with the file class's own window buffer.
class CBinFileWriter_WINIOBUF final : public BackendBinFileWriter {
public:
  explicit CBinFileWriter_WINIOBUF(int bufferSize) : BackendBinFileWriter(std::make_unique<PosixFileBackend>(), true, bufferSize) {}
};
