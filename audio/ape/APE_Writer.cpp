/*
 * Hands the buffer settings to the virtual bases, whose initialisers here take effect only when
 * APE_Writer is the most derived class.
 */
#include "audio/ape/APE_Writer.h"

APE_Writer::APE_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      APE_Reader(readMode, readBufferSize) {}

APE_Writer::~APE_Writer() = default;
