#pragma once
#include <memory>

#include "baselib/files/BackendBinFileWriter.h"
#include "baselib/files/StdioFileBackend.h"

// The byte-file writer over the C runtime's buffered stream.
class CBinFileWriter_STDIO final : public BackendBinFileWriter {
public:
  CBinFileWriter_STDIO() : BackendBinFileWriter(std::make_unique<StdioFileBackend>(), false, 0) {}
};
