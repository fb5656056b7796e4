#pragma once
// The Musepack output side: the bit writer that packs frames into 32-bit little-endian
// words from the most significant bit down, the output's stream header, and the end of a
// track (the end field, the frame that completes the last one, the APE and ID3v1 tags and
// the header written again with the final counts).
//
// Every output is true gapless, so that a decoder plays each track's frames whole: a track
// from a stream without the flag would otherwise lose its last 481 samples. A frame whose
// decoder state in the output differs from the source's (the first of a track, the first of
// a next FILE) is rewritten to decode as in the source; every other frame is copied bit for
// bit.
#include <cstdint>
#include <string>
#include <vector>

#include "audio/Audio_SplitReport.h"
#include "audio/Audio_Writer.h"
#include "audio/mpc/MPC_FrameUnit.h"
#include "audio/mpc/MPC_Reader.h"
#include "audio/mpc/MPC_StreamHeader.h"
#include "baselib/tags/ANY_Tags.h"
#include "baselib/tags/APE_Tags.h"
#include "baselib/tags/ID3v1_Tags.h"

class MPC_Writer : public virtual Audio_Writer, public virtual MPC_Reader {
public:
  // The header's frame count is 32-bit.
  static constexpr int64_t FrameLimit = 0xFFFFFFFF;

  MPC_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~MPC_Writer() override;

  // Appends n bits taken from words in chunks of at most 32, each right-aligned.
  void PutBits(int64_t n, const uint32_t* words);
  // Appends bits where they lie, a word at a time.
  void PutSpan(const MPC_BitSpan& bits);
  // Completes the current word with zero bits and writes every word held.
  bool FlushBits();
  // The output's stream header from the track's copy of the source header: the frames
  // written, the last frame's samples, title gain and peak 0. With the flag, the encoder
  // version follows as the first 8 bits of the bit stream.
  bool WriteHeader(bool withEncoderVersion);

  // Opens the output at path, keeps the source's header for it (so the track's header stays
  // the one it began with, whatever the reader opens or closes later), writes the header and
  // takes the tags that tags asks for. False without a source header or output.
  bool StartTrack(const std::u16string& path, const ANY_Tags& tags);
  // One counted frame of the source, whose bits are `bits`. The frame that ends the source's
  // stream keeps its valid samples and completing frame; any other is a whole 1152 samples.
  SplitStatus WriteFrame(const MPC_FrameUnit& frame, const MPC_BitSpan& bits);
  // The source's frame after the track's last one: it completes the track's last frame, so
  // the track's last samples are the source's own. Without it a silent frame does.
  void SetClosingFrame(const MPC_FrameUnit& next, const MPC_BitSpan& bits);
  // Ends the stream and the file's contents and writes the header again; the caller closes
  // the file. The writer is reset in every case.
  SplitStatus FinishTrack();
  void ResetWriter();

  int64_t FramesWritten = 0;
  int LastFrameSamples = MPC_Reader::FrameSamples;

protected:
  MPC_StreamHeader TrackHeader;
  int TrackEncoderVersion = 0;
  bool HasTrackHeader = false;
  ID3v1_Tags TrackID3v1;
  APE_Tags TrackApe;

private:
  // The frame that completes the last one: the source's own, or a silent frame.
  void PutClosingFrame();
  bool WritePending();
  // Room for `words` more full words; where they go.
  uint32_t* PendingRoom(size_t words);
  // True when the output's decoder needs the frame rewritten after what the output holds
  // so far; Rewritten then holds the frame's new bits and length their count. Moves the
  // output's decoder state on over the frame.
  bool Rewrites(const MPC_FrameUnit& frame, const MPC_BitSpan& bits, int& length);

  uint32_t Word = 0;  // bits being filled, from the top
  int FreeBits = 32;
  std::vector<uint32_t> Pending;  // full words not yet written: the first PendingWords
  size_t PendingWords = 0;
  std::vector<uint32_t> ClosingFrame;
  int ClosingLength = 0;
  // What the output's decoder carries into the next frame.
  MPC_ScaleState OutputState;
  std::vector<uint32_t> Rewritten;
};
