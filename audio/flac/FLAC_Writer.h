#pragma once
// Writes a FLAC file of copied frames: "fLaC", a metadata area reserved up front and
// filled when the output is complete (STREAMINFO, the APPLICATION block that names this
// program, a SEEKTABLE with a point every 50 frames, the Vorbis comment and PADDING up to
// the area's end), then the frames, each with a header and CRC-16 made anew.
//
// The area is 32768 bytes or more: the caller asks for what the seek points and comment
// it expects will need, and when they outgrow it anyway the frames are moved behind a
// larger area, so the metadata never runs into the audio.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "audio/Audio_Writer.h"
#include "audio/flac/FLAC_FrameHeader.h"
#include "audio/flac/FLAC_Reader.h"
#include "baselib/tags/Vorbis_Tags.h"

class FLAC_Writer : public virtual Audio_Writer, public virtual FLAC_Reader {
public:
  static constexpr uint32_t MetadataAreaSize = 32768;
  static constexpr uint32_t SeekPointEvery = 50;
  static constexpr uint32_t ApplicationId = 0x52757A6F;  // "Ruzo"
  static constexpr uint32_t MaxBlockLength = 0xFFFFFF;   // a block's 24-bit length field

  FLAC_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~FLAC_Writer() override;

  // "Korvalin (" + the web address + ")", the APPLICATION block's text without its zero byte.
  static std::string ApplicationText(std::u16string_view webAddress);

  // Opens the output, writes "fLaC" and reserves the metadata area: MetadataAreaSize bytes,
  // or `area` when that is larger. The stream values of an output that gets no frame come
  // from the reader's first frame. False when the output cannot be made.
  bool OpenOutput(const std::u16string& path, bool sampleNumbered, uint32_t area = 0);
  void ResetOutput();
  // Writes the reader's current frame with the numbers of h; the bytes written, 0 when the
  // output is not open, the frame has no body or a write failed.
  int WriteFrame(FLAC_FrameHeader h);
  // Seek points, counts and extremes after a frame of `bytes` bytes was written.
  void CountFrame(const FLAC_FrameHeader& h, int bytes);
  // Fills the metadata area and closes the output; false when a write failed. Nothing (and
  // true) when no output is open.
  bool CloseOutput();
  // Bytes of the metadata blocks with `points` seek points and the comment as it stands.
  uint32_t MetadataBytes(uint64_t points);

  std::string AppText = ApplicationText(u"");
  std::vector<uint8_t> SeekPoints;  // 18-byte points in stream order
  int32_t SeekPointCount = 0;
  bool SampleNumbered = false;
  int32_t DifferingBlocks = 0;
  bool HeaderSeen = false;
  FLAC_FrameHeader FirstHeader;
  int64_t MetadataStart = 4;
  int64_t AudioStart = 4 + MetadataAreaSize;
  int32_t MinFrameBytes = 2147483647;
  int32_t MaxFrameBytes = 0;
  int32_t MinBlockSize = 2147483647;
  int32_t MaxBlockSize = 0;
  std::array<uint8_t, 16> HeaderBuffer{};
  uint32_t HeaderLength = 0;
  uint32_t WrittenFrames = 0;   // frames written to this output
  uint64_t WrittenSamples = 0;  // samples written to this output
  Vorbis_Tags Comment;

private:
  void BuildFrameHeader(FLAC_FrameHeader& h);
  void AppendNumber(uint64_t value, bool wide);
  // The metadata blocks, PADDING included, that fill an area of areaSize bytes; empty when
  // they do not fit.
  std::vector<uint8_t> MetadataArea(uint32_t areaSize);
  void AppendBlock(std::vector<uint8_t>& area, bool last, int type, const uint8_t* body, uint32_t length);
  // Rewrites the output with a larger area in front of its frames.
  bool MoveFrames(const std::vector<uint8_t>& area);
  bool WriteZeros(uint32_t count);

  FLAC_FrameHeader Fallback;  // the source's first frame, for an output without frames
};
