/*
 * Creates the output writer for the chosen mode and closes it on destruction, if there is one.
 */
#include "audio/Audio_Writer.h"

Audio_Writer::Audio_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      OutputMode(writeMode),
      OutputFile(CreateBinFileWriter(writeMode, writeBufferSize)) {}

Audio_Writer::~Audio_Writer() {
  if (OutputFile) OutputFile->Close();
}
