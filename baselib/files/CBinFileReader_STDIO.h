#pragma once
#include <memory>

#include "baselib/files/BackendBinFileReader.h"
#include "baselib/files/StdioFileBackend.h"

// The byte-file reader over the C runtime's buffered stream.
class CBinFileReader_STDIO final : public BackendBinFileReader {
public:
  CBinFileReader_STDIO() : BackendBinFileReader(std::make_unique<StdioFileBackend>(), false, 0) {}
};
