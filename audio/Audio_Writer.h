#pragma once
// The output side shared by every format: the one byte file each track is written through.
#include <memory>

#include "audio/Audio_Reader.h"
#include "baselib/files/CBinFile.h"

class Audio_Writer : public virtual Audio_Reader {
public:
  Audio_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~Audio_Writer() override;

  CBinFileWriter* Output() const { return OutputFile.get(); }

  FileIOMode OutputMode;
  std::unique_ptr<CBinFileWriter> OutputFile;  // null when the mode makes no file; no track is written then
};
