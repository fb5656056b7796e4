#pragma once
// The TTA reader: an optional ID3v2 tag, the TTA stream, an optional ID3v1 tag at the end
// (other tags after the stream, as the APEv2 tag some encoders append, are passed over).
// Open checks the header and reads the seek table through the decoder; the full scan
// verifies every CRC of the stream without decoding it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/Audio_Reader.h"
#include "audio/tta/TTA_Decoder.h"
#include "audio/tta/TTA_Tester.h"
#include "baselib/tags/ID3v1_Tags.h"
#include "baselib/tags/ID3v2_Tags.h"
#include "baselib/tags/TagRange.h"

class TTA_Reader : public virtual Audio_Reader {
public:
  static constexpr int TagSearchTries = 1024;

  TTA_Reader(FileIOMode readMode, int readBufferSize);
  ~TTA_Reader() override;

  // False when the file cannot be opened or the codec refuses its header or seek table.
  // Texts thrown by the ID3v2 tag class pass through.
  bool Open(const std::u16string& path) override;
  void Close() override;
  double GetDuration() override { return Duration; }
  // True when the header values are missing or the full scan found a damaged stream.
  bool Scan(bool quick) override;
  bool PrintInfo(TextLine* out, bool checkErrors) override;
  // Format, rate, channels and bits of the stream; a track goes on only into a stream
  // with the same four.
  Audio_StreamParameters GetStreamParameters() const override;

  // The next frame's samples per channel (0 at the end or without a decoder); samples
  // points at its values.
  uint32_t DecodeFrame(const int32_t*& samples);
  // Places the input at the stream's header.
  bool SeekStreamStart();
  // Where the TTA stream begins: after the ID3v2 tags in front.
  int64_t StreamStart() const;
  void Reset();

  std::unique_ptr<TTALib::TTADecoder> Decoder;
  bool CrcError = false;
  bool Tested = false;
  bool HasID3v1 = false;
  ID3v1_Tags ID3v1Tags;
  TagRange ID3v1Range;
  bool HasID3v2 = false;
  ID3v2_Tags ID3v2Tags;
  TagRange ID3v2Range;
  // Why the ID3v2 tag was stepped over unread; empty when it was read or is absent.
  std::u16string ID3v2Unread;
  // Tags right after the first, stepped over unread; the audio starts after the last.
  std::vector<TagRange> ID3v2Further;
  bool InfoRead = false;
  uint32_t Format = 0;
  uint32_t SampleRate = 0;
  uint32_t Channels = 0;
  uint32_t BitsPerSample = 0;
  uint32_t DataLength = 0;
  double Duration = 0.0;  // milliseconds
  double Ratio = 0.0;     // file size / PCM size
};
