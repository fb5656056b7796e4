#include "audio/wave/WAVE_Writer.h"

#include <algorithm>

namespace {
// Long enough that the calls cost nothing beside the copy, short enough that a stop or a
// progress step waits only milliseconds.
constexpr int64_t LeastCopyRun = 8 << 20;
}

WAVE_Writer::WAVE_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      WAVE_Reader(readMode, readBufferSize),
      CopyRunSize(std::max<int64_t>(readBufferSize, LeastCopyRun)) {}

WAVE_Writer::~WAVE_Writer() = default;
