#pragma once
// The WAVE writer part: data stretches are copied in runs of the format's buffer size,
// between which progress is reported and a stop request is honoured. The byte files move
// each run (inside the kernel where they can), so no copy buffer of our own is needed.
#include <cstdint>

#include "audio/Audio_Writer.h"
#include "audio/wave/WAVE_Reader.h"

class WAVE_Writer : public virtual Audio_Writer, public virtual WAVE_Reader {
public:
  WAVE_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~WAVE_Writer() override;

  int CopyRunSize;  // bytes
};
