#pragma once
// The WAVE writer part: data stretches are copied in runs, between which progress is
// reported and a stop request is honoured. The byte files move each run (inside the kernel
// where they can, else through a buffer of their own), so no copy buffer of ours is needed.
#include <cstdint>

#include "audio/Audio_Writer.h"
#include "audio/wave/WAVE_Reader.h"

class WAVE_Writer : public virtual Audio_Writer, public virtual WAVE_Reader {
public:
  WAVE_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~WAVE_Writer() override;

  // Bytes of one run: the format's buffer size, or more, since a run the kernel copies costs
  // one call however long it is, and short calls cost about as much as the copy itself.
  int64_t CopyRunSize;
};
