#pragma once
// The APE writer role: the codec library writes each track's file itself, and our byte
// writer only appends the APE tag afterwards.
#include "audio/Audio_Writer.h"
#include "audio/ape/APE_Reader.h"

class APE_Writer : public virtual Audio_Writer, public virtual APE_Reader {
public:
  APE_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~APE_Writer() override;
};
