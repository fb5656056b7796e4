#pragma once
// Writes one TTA file per track: an ID3v2 tag first when asked, the TTA stream encoded
// with the source's format, channels, bits and rate, and an ID3v1 tag at the end when
// asked.
//
// The stream's header always declares the samples written: when they need a seek table
// of another size than the one reserved at the start, the frames are moved behind a head
// of the right size (through a new file renamed over the output).
#include <cstdint>
#include <memory>
#include <string>

#include "audio/Audio_Writer.h"
#include "audio/tta/TTA_Encoder.h"
#include "audio/tta/TTA_Reader.h"
#include "baselib/tags/ID3v1_Tags.h"
#include "baselib/tags/ID3v2_Tags.h"

class TTA_Writer : public virtual Audio_Writer, public virtual TTA_Reader {
public:
  TTA_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~TTA_Writer() override;

  // Opens the output and writes the ID3v2 tag when the tags ask for it (the ID3v1 tag is
  // written at the end). False without the reader's header values or when the output
  // cannot be made.
  bool OpenOutput(const std::u16string& path, const ANY_Tags* tags);
  // Starts the stream, declaring `samples` samples for now. TTAException 1 or 6 passes.
  void BeginStream(uint32_t samples);
  // Encodes n samples (n x the decoder's values per sample); nothing without a stream.
  void Write(const int32_t* samples, uint32_t n);
  // Completes the stream's head and the ID3v1 tag; false when a write failed. The output
  // is left for the caller to close (closed already when the frames had to move).
  bool CloseOutput();
  // Drops the stream of an output that will not be completed.
  void ResetOutput();

  std::unique_ptr<TTALib::TTAEncoder> Encoder;
  ID3v1_Tags OutputID3v1Tags;
  ID3v2_Tags OutputID3v2Tags;

private:
  // Writes the output anew beside itself with the real head in front of the frames, the
  // ID3v1 tag after them, and renames it over the output; the output ends closed.
  bool MoveFrames();
  bool WriteID3v1();
};
