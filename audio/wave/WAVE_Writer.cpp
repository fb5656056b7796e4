/*
 * Sets up the writer's bases and its copy run: the read buffer size when positive, otherwise
 * 262144 bytes, so a run is never empty.
 */
#include "audio/wave/WAVE_Writer.h"

namespace {
constexpr int DefaultCopyRun = 262144;
}

WAVE_Writer::WAVE_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      WAVE_Reader(readMode, readBufferSize),
      CopyRunSize(readBufferSize > 0 ? readBufferSize : DefaultCopyRun) {}

WAVE_Writer::~WAVE_Writer() = default;
