#pragma once
// Cuts MPEG audio files along a cue sheet by copying whole frames, nothing decoded. Each
// output is, as the track's tags ask, an ID3v2 tag, a new Xing frame when the source
// begins with a Xing or VBRI header (or is known to be of variable bit rate), the frames,
// and an ID3v1 tag. The Xing frame is filled in when the track is complete.
//
// Bytes skipped between frames are told as damage of the track the next frame goes to; a
// file cut off inside a frame ends its track after the frame before.
#include <cstdint>
#include <memory>
#include <string>

#include "audio/Audio_Splitter.h"
#include "audio/mp3/MP3_Writer.h"
#include "baselib/tags/ID3v1_Tags.h"
#include "baselib/tags/ID3v2_Tags.h"

class MP3_Splitter : public virtual Audio_Splitter, public virtual MP3_Writer {
public:
  // The Xing frame's byte count is 32-bit.
  static constexpr uint64_t XingByteLimit = 0xFFFFFFFFu;

  MP3_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~MP3_Splitter() override;

  static std::unique_ptr<Audio_Splitter> Create(FileIOMode readMode, int readBufferSize, FileIOMode writeMode,
                                                int writeBufferSize);

  void Split(const CUE_Sheet& sheet, bool addGaps) override;

  ID3v1_Tags TrackID3v1;
  ID3v2_Tags TrackID3v2;
  std::unique_ptr<XingFrame> Xing;  // null when the current output has none
  int64_t XingPosition = -1;        // byte of the output where the Xing frame was written
  int FrameCounter = 0;             // frames in the current output, the Xing frame first
  uint64_t StreamBytes = 0;         // bytes of the Xing frame and the frames written

protected:
  SplitStatus PrepareFile() override;
  bool StartTrack(const std::u16string& path) override;
  SplitStatus FinishTrack() override;
  void AbandonTrack() override;
  UnitStatus ReadUnit(int64_t& samples) override;
  SplitStatus WriteUnit() override;

private:
  bool WantsXing() const;
  // True when a frame of the stream begins at position and the file ends inside it.
  bool CutFrameAt(int64_t position);

  int UnitSize = 0;          // bytes of the frame in FrameBuffer
  int64_t SkippedBytes = 0;  // damage skipped before it
};
