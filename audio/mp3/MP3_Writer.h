#pragma once
// The MP3 output side: building and filling the Xing frame that a variable-bit-rate
// track begins with (the Info frame of a constant-bit-rate one).
#include <cstdint>
#include <memory>

#include "audio/Audio_Writer.h"
#include "audio/mp3/MP3FrameInfo.h"
#include "audio/mp3/MP3_Reader.h"
#include "audio/mp3/XingFrame.h"

class MP3_Writer : public virtual Audio_Writer, public virtual MP3_Reader {
public:
  MP3_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~MP3_Writer() override;

  // A Xing frame of the first frame's version, layer, sample rate and channel mode, of the
  // smallest bit rate whose unpadded frame holds the flagged fields. It claims no CRC,
  // since none is written. Null when no bit rate is large enough or there is no memory.
  // For a constant-bit-rate stream the frame is tagged "Info" and takes the first frame's
  // bit rate when the fields fit, so that the whole file keeps one bit rate. extraBytes
  // after the fields are left zero for what follows them (the encoder's extension).
  static std::unique_ptr<XingFrame> BuildXingFrame(const MP3FrameInfo& first, bool frames, bool bytes, bool toc,
                                                   bool quality, bool constantRate = false, int extraBytes = 0);
  // Writes the flagged fields big-endian, in the order frames, bytes, table of contents,
  // quality, from WriteOffset on. A frame without Data takes nothing.
  static void FillXingFrame(XingFrame& xing, uint32_t frames, uint32_t bytes, uint32_t quality);
  static void FreeXingFrame(std::unique_ptr<XingFrame>& xing) { xing.reset(); }
};
