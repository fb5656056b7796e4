#pragma once
// Cuts MPEG audio files along a cue sheet by copying whole frames, nothing decoded. Each
// output is, as the track's tags ask, an ID3v2 tag, a new Xing frame when the source
// begins with a Xing or VBRI header (or is known to be of variable bit rate), the frames,
// and an ID3v1 tag. The Xing frame is filled in when the track is complete.
//
// Bytes skipped between frames are told as damage of the track the next frame goes to; a
// file cut off inside a frame ends its track after the frame before.
//
// Frames go to tracks by where they start on the decoded (gapless) timeline: with the
// encoder's extension of the source's Xing or Info header, its delay and the decoder's come
// before that timeline's start, and an output that begins with the source's first frame
// carries the source's extension with that delay.
//
// Frames pass unchanged. The walk finds them in the reader's walk buffer. Between two files
// with descriptors it only places them, and each run of frames that follow each other in
// the source is copied in one go, inside the kernel where the files allow it; otherwise
// each frame is taken from the walk buffer and written.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "audio/Audio_Splitter.h"
#include "audio/mp3/MP3_UnitMark.h"
#include "audio/mp3/MP3_Writer.h"
#include "baselib/tags/ID3v1_Tags.h"
#include "baselib/tags/ID3v2_Tags.h"

class MP3_Splitter : public virtual Audio_Splitter, public virtual MP3_Writer {
public:
  // The Xing frame's byte count is 32-bit.
  static constexpr uint64_t XingByteLimit = 0xFFFFFFFFu;
  // A run is copied once it is this long: a few MiB keep progress and stops prompt.
  static constexpr int64_t CopyRunSize = 4 << 20;

  MP3_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~MP3_Splitter() override;

  static std::unique_ptr<Audio_Splitter> Create(FileIOMode readMode, int readBufferSize, FileIOMode writeMode,
                                                int writeBufferSize);

  void Split(const CUE_Sheet& sheet, bool addGaps) override;
  // A run of frames still held back goes to the output first.
  void Close() override;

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
  SplitStatus ContinueTrack() override;
  // Tracks cut apart: a cutter goes on with the walk from the mark (see MP3_UnitMark.h).
  bool CutsTracksApart() const override { return IsOpen; }
  Audio_UnitMark MarkUnits() override;
  bool ResumeUnits() override;
  // Where the walk stands (none before it has begun), and going on from there.
  std::optional<MP3_UnitMark> TellUnits() const;
  bool SeekUnits(const MP3_UnitMark& at);

private:
  bool WantsXing() const;
  // Builds the output's Xing frame and writes it where the frames begin; false when the
  // output cannot take it.
  bool PlaceXing();
  // True when a frame of the stream begins at position and the file ends inside it.
  bool CutFrameAt(int64_t position);

  // Adds the frame ReadUnit gave to the run, copying the run first when the frame does not
  // follow it and afterwards when it is long enough.
  SplitStatus AddToRun();
  // Copies the run to the output.
  SplitStatus CopyRun();
  void DropRun();

  const int ReadBufferSize;  // as the splitter was made, for its track cutters
  const int WriteBufferSize;
  std::optional<MP3_UnitMark> MarkedStart;  // a cutter's: where it goes on from
  int UnitSize = 0;          // bytes of the frame (in FrameBuffer, unless frames go by runs)
  int64_t UnitPosition = 0;  // where the frame lies in the source
  int64_t SkippedBytes = 0;  // damage skipped before it
  // Samples of the decoder's lead (EncoderTag) that the FILE's next frames still hold.
  int64_t LeadLeft = 0;
  bool XingDue = false;    // the output's Xing frame goes before its first frame
  // The source's encoder extension that the output's Xing frame carries, with its delay.
  std::optional<MP3EncoderTag> DelayTag;
  bool CopiesRuns = false;   // set for each FILE: frames go to the output by runs
  int64_t RunStart = 0;      // the frames held back for the output: bytes of the source
  int64_t RunLength = 0;
  // A run that could not be copied when its FILE closed fails the track it belongs to.
  SplitStatus RunStatus = SplitStatus::Ok;
};
