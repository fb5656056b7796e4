#pragma once
#include <memory>

#include "baselib/files/BackendBinFileReader.h"
#include "baselib/files/PosixFileBackend.h"

// The byte-file reader over a POSIX descriptor (in place of a Win32 handle).
class CBinFileReader_WINIO final : public BackendBinFileReader {
public:
  CBinFileReader_WINIO() : BackendBinFileReader(std::make_unique<PosixFileBackend>(), false, 0) {}
};
