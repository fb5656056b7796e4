#pragma once
// The WAVE writer part: the buffer that data stretches are copied through.
#include <cstdint>
#include <vector>

#include "audio/Audio_Writer.h"
#include "audio/wave/WAVE_Reader.h"

class WAVE_Writer : public virtual Audio_Writer, public virtual WAVE_Reader {
public:
  WAVE_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~WAVE_Writer() override;

  std::vector<uint8_t> CopyBuffer;
};
