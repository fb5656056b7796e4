#pragma once
#include <memory>

#include "baselib/files/BackendBinFileReader.h"
#include "baselib/files/PosixFileBackend.h"

// The byte-file reader over a POSIX descriptor with the file class's own window buffer.
class CBinFileReader_WINIOBUF final : public BackendBinFileReader {
public:
  explicit CBinFileReader_WINIOBUF(int bufferSize) : BackendBinFileReader(std::make_unique<PosixFileBackend>(), true, bufferSize) {}
};
