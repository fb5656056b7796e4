#pragma once
#include <memory>

#include "baselib/files/BackendBinFileWriter.h"
#include "baselib/files/StdioFileBackend.h"

// The byte-file writer over the C runtime's stream with the file class's own window buffer.
class CBinFileWriter_STDIOBUF final : public BackendBinFileWriter {
public:
  explicit CBinFileWriter_STDIOBUF(int bufferSize) : BackendBinFileWriter(std::make_unique<StdioFileBackend>(), true, bufferSize) {}
};
