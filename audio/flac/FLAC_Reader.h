#pragma once
// Opens a FLAC file without decoding its audio: skips a leading ID3v2 tag, checks the
// "fLaC" marker, keeps the metadata blocks (the Vorbis comment read with its tag class)
// and finds the first frame. A full scan walks every frame with its checks; the report
// prints the walk's results and every kept block.
#include <cstdint>
#include <string>
#include <vector>

#include "audio/Audio_Reader.h"
#include "audio/flac/FLAC_FrameError.h"
#include "audio/flac/FLAC_FrameHeader.h"
#include "audio/flac/FLAC_FrameReader.h"
#include "audio/flac/FLAC_Metadata.h"
#include "audio/flac/FLAC_StreamInfo.h"
#include "baselib/tags/ID3v2_Tags.h"
#include "baselib/tags/TagRange.h"
#include "baselib/tags/Vorbis_Tags.h"

class FLAC_Reader : public virtual Audio_Reader {
public:
  static constexpr int BufferSize = 131072;
  static constexpr uint32_t ProgressEveryFrames = 200;
  // Frames listed in the report's error list; the count goes on beyond it.
  static constexpr size_t MaxListedErrors = 65536;

  FLAC_Reader(FileIOMode readMode, int readBufferSize);
  ~FLAC_Reader() override;

  // The Vorbis comment's fields when it has any, else the ID3v2 tag's, else an empty record.
  ANY_Tags GetTags() override;
  bool Open(const std::u16string& path) override;
  void Close() override;
  double GetDuration() override { return Duration; }
  // True when the last frame walk recorded a damaged or misplaced frame. A quick scan takes
  // the length from STREAMINFO, unless its total is 0 (unknown): then it walks the frames.
  bool Scan(bool quick) override;
  bool PrintInfo(TextLine* out, bool checkErrors) override;
  // Rate, channels and bits per sample of the first frame.
  Audio_StreamParameters GetStreamParameters() const override;

  void Reset();

  // Frame access while open: back to the first frame; the next frame header at or (with
  // resync) after the input's position; the rest of the frame just found.
  bool RewindFrames();
  bool FindFrame(FLAC_FrameHeader& h, bool resync);
  FLAC_FrameStatus CheckFrame(const FLAC_FrameHeader& h);

  bool HasStreamInfo() const { return !Metadata.StreamInfos.empty(); }
  size_t ErrorCount() const { return ErrorTotal; }

  ID3v2_Tags ID3v2Tags;
  TagRange ID3v2Range;
  bool HasID3v2 = false;
  // Why the ID3v2 tag was stepped over unread; empty when it was read or is absent.
  std::u16string ID3v2Unread;
  // Tags right after the first, stepped over unread; the audio starts after the last.
  std::vector<TagRange> ID3v2Further;
  Vorbis_Tags VorbisTags;
  TagRange VorbisRange;
  bool HasVorbisComment = false;

  FLAC_Metadata Metadata;
  FLAC_StreamInfo StreamInfo;  // the first STREAMINFO, or one made from the first frame
  FLAC_FrameHeader FirstFrame;
  int64_t MetadataEnd = 0;  // where the audio begins: the first frame, unless bytes lie between
  FLAC_FrameReader Frames;

  // Results of the last scan.
  bool ReportedVariable = false;
  double Duration = 0.0;  // milliseconds
  uint32_t FrameCount = 0;
  uint64_t SampleCount = 0;
  std::vector<FLAC_FrameError> Errors;
  bool Scanned = false;
  bool FullyScanned = false;

private:
  bool SkipLeadingTag();
  // Why Open refused the file, from its bytes past the leading tag.
  std::u16string RefusalReason();
  void ReadComments();
  void MakeStreamInfo();
  // The walk over every frame; false when a stop request ended it early.
  bool WalkFrames();

  size_t ErrorTotal = 0;
};
