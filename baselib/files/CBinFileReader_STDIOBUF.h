#pragma once
#include <memory>

#include "baselib/files/BackendBinFileReader.h"
#include "baselib/files/StdioFileBackend.h"

// The byte-file reader over the C runtime's stream with the file class's own window buffer.
class CBinFileReader_STDIOBUF final : public BackendBinFileReader {
public:
  explicit CBinFileReader_STDIOBUF(int bufferSize) : BackendBinFileReader(std::make_unique<StdioFileBackend>(), true, bufferSize) {}
};
