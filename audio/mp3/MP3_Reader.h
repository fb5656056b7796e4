#pragma once
// The MPEG audio reader (MPEG 1, 2 and 2.5, Layers I, II and III): finds the tags around
// the audio and the first audio frame, recognises a Xing, Info or VBRI header in the first
// frame, walks every frame to measure the file and find damaged stretches, and writes the
// MP3 report. Frames are recognised by their four header bytes; nothing is decoded.
//
// The audio is the half-open byte range [AudioStart, AudioEnd): after a leading ID3v2
// tag, before a trailing Lyrics3 block and ID3v1 record. Only frames that lie wholly
// inside it count as frames.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "audio/Audio_Reader.h"
#include "audio/mp3/MP3EncoderTag.h"
#include "audio/mp3/MP3FrameInfo.h"
#include "audio/mp3/MP3GapRecord.h"
#include "audio/mp3/MP3WalkBuffer.h"
#include "baselib/tags/ID3v1_Tags.h"
#include "baselib/tags/ID3v2_Tags.h"
#include "baselib/tags/Lyrics_Tags.h"
#include "baselib/tags/TagRange.h"

class MP3_Reader : public virtual Audio_Reader {
public:
  static constexpr int BufferSize = 0x10000;
  // Holds the largest valid frame (MPEG 2.5 Layer II at 8000 Hz, 160 kbit/s: 2881 bytes).
  static constexpr int FrameBufferSize = 8192;
  static constexpr int TagSearchTries = 1024;

  enum VbrHeaderKind : int { VbrNone = 0, VbrXing = 1, VbrInfo = 2, VbrVbri = 3 };

  MP3_Reader(FileIOMode readMode, int readBufferSize);
  ~MP3_Reader() override;

  // The ID3v2 tag's fields when it has any, else the ID3v1 tag's, else an empty record.
  ANY_Tags GetTags() override;
  // False when no frame is followed by a frame of its kind at exactly its size, or when a
  // VBR header frame has no frame after it. Texts thrown by the tag classes pass through.
  bool Open(const std::u16string& path) override;
  void Close() override;
  // Milliseconds; 0 until Scan has run.
  double GetDuration() override { return Duration; }
  // The frame walk, once per Open; true when a damaged stretch was found.
  bool Scan(bool quick) override;
  bool PrintInfo(TextLine* out, bool checkErrors) override;
  // Version, layer, sample rate and channel mode of the first audio frame.
  Audio_StreamParameters GetStreamParameters() const override;

  // From the input's position, the next frame header whose frame lies inside the audio;
  // with sameKind it must also have FirstFrame's version, layer and sample rate. Damage is
  // searched through a buffer at a time; a stop request ends the search (false). On success
  // the input stands just after the four header bytes.
  bool FindFrame(MP3FrameInfo& out, bool sameKind);
  // The same search from `from`, giving the header's position in `at`; the input's position
  // does not move. The frame walks step from frame to frame with it.
  bool FindFrameFrom(int64_t from, bool sameKind, MP3FrameInfo& out, int64_t& at);
  // A frame header at position that fits the audio (and matches the first frame's kind).
  bool IsFrameAt(uint32_t header, int64_t position, bool sameKind, MP3FrameInfo& info) const;
  // Places the input, and the frame walk, on the first audio frame.
  bool SeekAudio();
  void Reset();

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
  Lyrics_Tags Lyrics;
  TagRange LyricsRange;
  bool HasLyrics = false;

  int64_t AudioStart = -1;
  int64_t AudioEnd = -1;  // first byte after the audio

  int VbrKind = VbrNone;
  // The number of audio frames the Xing, Info or VBRI header gives; -1 when it gives none.
  int64_t HeaderFrameCount = -1;
  // The encoder's extension of a Layer III Xing or Info header: the decoded (gapless)
  // timeline of the audio starts its Lead() samples into the frames' decode. None without.
  std::optional<MP3EncoderTag> EncoderTag;
  int64_t VbrFramePosition = -1;
  MP3FrameInfo VbrFrame;
  int64_t FirstFramePosition = -1;
  MP3FrameInfo FirstFrame;

  // Results of the frame walk.
  bool Scanned = false;
  bool IsVbr = false;
  double Duration = 0.0;        // milliseconds
  double AverageBitRate = 0.0;  // bits per second
  int SampleRate = 0;
  uint16_t VersionCode = 0;     // 0x100 MPEG 1, 0x200 MPEG 2, 0x205 MPEG 2.5
  uint16_t LayerNumber = 0;     // 1, 2 or 3
  int FrameCount = 0;
  int64_t SampleCount = 0;      // per channel, of the frames counted
  int GapCount() const { return static_cast<int>(Gaps.size()); }
  // Frames the VBR header counts that the walk did not find (the file ends early); 0 when
  // none are missing or no full walk ran.
  int64_t MissingFrames = 0;
  // Gaps, and a file shorter than its header says: each one error of the file.
  int ErrorCount() const { return GapCount() + (MissingFrames > 0 ? 1 : 0); }
  std::vector<MP3GapRecord> Gaps;

protected:
  // The first frame that a frame of its kind follows at exactly its size; its position.
  bool FindFirstFrame(MP3FrameInfo& candidate, int64_t& position);
  // Reads the candidate frame, recognises a VBR header in it and sets FirstFrame.
  bool DetectVbrHeader(const MP3FrameInfo& candidate, int64_t position);
  // Reads the four bytes at position as a header value; false past the audio.
  bool PeekHeader(int64_t position, uint32_t& h);
  void ReadTags();
  // Where a frame walk stands (the next frame expected), once one has begun.
  int64_t ProgressPosition() const override;

  std::array<uint8_t, FrameBufferSize> FrameBuffer{};
  // The audio as the walks and the sync search see it.
  MP3WalkBuffer Walk;
  // The next frame a walk (the Scan's or a split's) expects; -1 before one begins.
  int64_t WalkPosition = -1;

private:
  // The Scan's walk over every frame from the first: counts them, their samples and the
  // gaps between them, and sums their bit rates; false when a stop ended it.
  bool CountFrames(int64_t& bitRateSum);
  // The search over the walk's bytes after the header at `from` was no frame.
  bool SearchFrame(int64_t from, bool sameKind, MP3FrameInfo& out, int64_t& at);

  // The last header decoded for each value of the padding bit: a stream repeats a few
  // headers, so a walk decodes each of them once.
  mutable MP3FrameInfo Decoded[2];
};
