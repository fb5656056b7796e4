#pragma once
// The Musepack output side: the bit writer that packs frames into 32-bit little-endian
// words from the most significant bit down, the output's stream header, and the end of a
// track (the end field, the frame that completes the last one, the APE and ID3v1 tags and
// the header written again with the final counts).
#include <cstdint>
#include <string>
#include <vector>

#include "audio/Audio_SplitReport.h"
#include "audio/Audio_Writer.h"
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
  // One counted frame. lastSamples other than 0 marks the frame that ends the source's
  // stream, with its valid samples; extra (when given) is the source's own frame that
  // completes it. Any other frame is a whole 1152 samples.
  SplitStatus WriteFrame(int length, const uint32_t* bits, int lastSamples, const std::vector<uint32_t>* extra = nullptr,
                         int extraLength = 0);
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

  uint32_t Word = 0;  // bits being filled, from the top
  int FreeBits = 32;
  std::vector<uint32_t> Pending;  // full words not yet written
  std::vector<uint32_t> ClosingFrame;
  int ClosingLength = 0;
};
