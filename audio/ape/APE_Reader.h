#pragma once
// An APE file read through the codec library: its stream information and decoder come from
// the library, its APE tag from our own byte file, and Scan is the library's full
// verification (every frame's CRC and the stored MD5).
#include <cstdint>
#include <string>
#include <vector>

#include "audio/Audio_Reader.h"
#include "audio/ape/Ape_Library.h"
#include "baselib/tags/APE_Tags.h"
#include "baselib/tags/ID3v2_Tags.h"
#include "baselib/tags/TagRange.h"

class APE_Reader : public virtual Audio_Reader {
public:
  static constexpr uint32_t ProgressEveryChunks = 10;
  static constexpr int TagSearchTries = 1024;
  static constexpr uint32_t FormatCode = 0x4D414320;  // "MAC "

  APE_Reader(FileIOMode readMode, int readBufferSize);
  ~APE_Reader() override;

  ANY_Tags GetTags() override;
  bool Open(const std::u16string& path) override;
  void Close() override;
  double GetDuration() override { return Duration; }
  // True when the file is not open or its verification failed; quick verifies nothing. A
  // stop request ends the verification; the file is then neither verified nor damaged.
  bool Scan(bool quick) override;
  bool PrintInfo(TextLine* out, bool checkErrors) override;
  Audio_StreamParameters GetStreamParameters() const override;
  // Progress in blocks: (0, TotalBlocks), then the decoder's current block every
  // ProgressStep-th step, and (TotalBlocks, TotalBlocks) at the end.
  void ResetProgress() override;
  void ReportProgress(bool final) override;

  // "Fast" .. "Insane" for 1000 .. 5000, "(unknown)" otherwise.
  static const char16_t* LevelName(int level);

  bool HasApeTag = false;
  APE_Tags ApeTags;
  TagRange ApeRange;
  // The ID3v2 tags in front, which the codec library steps over: read for the report.
  bool HasID3v2 = false;
  ID3v2_Tags ID3v2Tags;
  TagRange ID3v2Range;
  std::u16string ID3v2Unread;
  std::vector<TagRange> ID3v2Further;

  APE_DECOMPRESS_HANDLE Decoder = nullptr;
  bool Opened = false;
  bool Verified = false;
  bool Md5Error = false;

  int FileVersion = 0;
  int CompressionLevel = 0;
  int SampleRate = 0;
  int BitsPerSample = 0;
  int BytesPerSample = 0;
  int Channels = 0;
  int TotalBlocks = 0;
  double Duration = 0.0;  // milliseconds
  int AverageBitRate = 0;  // Kbit/s
  int BlockAlign = 0;

  std::vector<char> DecodeBuffer;
  // The library's kill flag during a verification: set from its progress callback when a
  // stop is requested.
  int VerifyKill = 0;

private:
  void Reset();
  // The name the library opens: one that leads to the open byte file itself.
  std::u16string LibraryPath() const;
  // The information ids the reader keeps; false when they describe no stream it can cut
  // (no rate, no channels, a block larger than the decode buffer).
  bool ReadInformation();
};
