#include "audio/wave/WAVE_Writer.h"

namespace {
constexpr int DefaultCopyBuffer = 262144;
}

WAVE_Writer::WAVE_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      WAVE_Reader(readMode, readBufferSize),
      CopyBuffer(static_cast<size_t>(readBufferSize > 0 ? readBufferSize : DefaultCopyBuffer)) {}

WAVE_Writer::~WAVE_Writer() = default;
