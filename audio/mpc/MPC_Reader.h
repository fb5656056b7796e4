#pragma once
// The Musepack stream-version-7 reader: finds the tags around the stream, reads the stream
// header, and reads the frames without decoding them, into a window of the stream's words
// where the splitter parses and copies them in place. The stream is a run of
// 32-bit little-endian words whose bits are taken from the most significant down; a frame
// is a 20-bit length in bits and that many bits; after the last counted frame come 11 bits
// with the samples of the last frame and, in a true-gapless stream that needs it to finish
// the last frame's filter decay, one more frame that is not counted.
//
// The stream is the byte range [AudioStart, AudioEnd): after a leading ID3v2 tag, before
// the trailing APE and ID3v1 tags. The bit reader never reads past it.
#include <cstdint>
#include <string>
#include <vector>

#include "audio/Audio_Reader.h"
#include "audio/mpc/MPC_BitSpan.h"
#include "audio/mpc/MPC_StreamHeader.h"
#include "baselib/tags/APE_Tags.h"
#include "baselib/tags/ID3v1_Tags.h"
#include "baselib/tags/ID3v2_Tags.h"
#include "baselib/tags/TagRange.h"

class MPC_Reader : public virtual Audio_Reader {
public:
  static constexpr int BufferSize = 0x10000;
  static constexpr int FrameSamples = 1152;
  // Samples the decoder's synthesis filter lags behind the stream.
  static constexpr int SynthesisDelay = 481;
  // A frame holds fewer than 2^20 bits: this many words hold any frame, chunked by 32.
  static constexpr int FrameWords = (1 << 20) / 32;
  static constexpr int MinFrameBits = 20;  // a frame's length field alone
  static constexpr int EndFieldBits = 11;

  enum class FrameStatus {
    Frame,   // a counted frame
    Extra,   // the end field, then the uncounted frame that completes the last one
    End,     // the end field, with no frame after it
    Failed,  // the stream ends early or holds a frame of length 0
  };

  MPC_Reader(FileIOMode readMode, int readBufferSize);
  ~MPC_Reader() override;

  // False without "MP+" and stream version 7 (so also for stream version 8), for a header
  // cut short, or for a frame count the stream cannot hold. Texts thrown by the ID3v2 tag
  // class pass through.
  bool Open(const std::u16string& path) override;
  void Close() override;
  double GetDuration() override { return Duration; }
  // The frame walk, once per Open and not when quick; true when the header was not read
  // or the frames do not end exactly where the header and the file say.
  bool Scan(bool quick) override;
  bool PrintInfo(TextLine* out, bool checkErrors) override;
  // Sample rate, maximum band, stereo coding and gapless flag: what frames depend on.
  Audio_StreamParameters GetStreamParameters() const override;
  // The file position of the stream's next untaken word: the reader reads ahead of it.
  int64_t ProgressPosition() const override { return StreamPosition(); }

  // n bits from the stream in chunks of at most 32, each right-aligned in the next word of
  // out (which may be null to skip them). False when the stream ends first.
  bool ReadBits(int64_t n, uint32_t* out);
  // The next frame into words (room for FrameWords) and its length in bits. After the last
  // counted frame, the end field (EndSamples) and the extra frame when one follows.
  FrameStatus ReadFrame(uint32_t* words, int& length);
  // The same, leaving the frame's bits where they were read: at is where they begin, counted
  // in bits from the start of the stream, for StreamBits.
  FrameStatus TakeFrame(int64_t& at, int& length);
  // Bits the stream has given already, in place; valid until the next read.
  MPC_BitSpan StreamBits(int64_t at, int64_t length) const;
  // Bits from `at` on stay at hand for StreamBits however far the stream is read on; the
  // ones before it may go.
  void HoldFrom(int64_t at) { Held = at; }
  // Back to the first frame.
  bool SeekAudio();
  // Reading goes on from bit `at` of the stream (where a frame's length field begins),
  // framesRead counted frames before it; false when that lies outside the stream.
  bool SeekBits(int64_t at, int64_t framesRead);
  void Reset();

  // Texts of the report.
  static std::u16string EncoderText(int encoderVersion);
  static std::u16string GainText(int gain);
  static const char16_t* ProfileName(int profile);

  ID3v1_Tags ID3v1;
  TagRange ID3v1Range;
  bool HasID3v1 = false;
  ID3v2_Tags ID3v2;
  TagRange ID3v2Range;
  bool HasID3v2 = false;
  // Why the ID3v2 tag was stepped over unread; empty when it was read or is absent.
  std::u16string ID3v2Unread;
  // Tags right after the first, stepped over unread; the audio starts after the last.
  std::vector<TagRange> ID3v2Further;
  APE_Tags Ape;
  TagRange ApeRange;
  bool HasApe = false;

  int64_t AudioStart = 0;
  int64_t AudioEnd = 0;  // first byte after the stream

  bool HeaderRead = false;
  MPC_StreamHeader Header;
  int EncoderVersion = 0;
  int64_t SampleCount = 0;
  double Duration = 0.0;  // milliseconds

  int64_t FramesRead = 0;
  int EndSamples = 0;  // the end field read after the last frame, 0 read as 1152
  bool Scanned = false;
  bool Damaged = false;

private:
  bool ReadHeader();
  // The bits of the stream begin at the file's position.
  void StartBits();
  // n more bits past the ones taken, at hand: at is the first of them, and they count as
  // taken. False when the stream ends first.
  bool TakeBits(int64_t n, int64_t& at);
  // Reads count more words of the stream, or more while it lasts; false when they pass
  // AudioEnd.
  bool LoadWords(int64_t count);
  // Where the stream's bits taken end in the file, to the next whole word.
  int64_t StreamPosition() const;

  // The words read from the file that may still be wanted: Window[i] is the stream's word
  // WindowFirst + i. The frames are parsed and copied from here.
  std::vector<uint32_t> Window;
  int64_t WindowFirst = 0;
  int64_t WordsRead = 0;     // stream words read from the file, some of them ahead of the bits taken
  int64_t BitsTaken = 0;     // bits of them taken
  int64_t Held = INT64_MAX;  // see HoldFrom
};
