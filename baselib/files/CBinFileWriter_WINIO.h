#pragma once
#include <memory>

#include "baselib/files/BackendBinFileWriter.h"
#include "baselib/files/PosixFileBackend.h"

// The byte-file writer over a POSIX descriptor (in place of a Win32 handle).
class CBinFileWriter_WINIO final : public BackendBinFileWriter {
public:
  CBinFileWriter_WINIO() : BackendBinFileWriter(std::make_unique<PosixFileBackend>(), false, 0) {}
};
