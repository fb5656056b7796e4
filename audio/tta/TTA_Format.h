#pragma once
// The TTA stream layout: a 22-byte header, a seek table of one 32-bit frame size per frame
// plus its CRC, then the frames, each a bit stream padded to a whole byte and followed by
// its CRC. All numbers are little-endian; positions count from the header's first byte.
//
// Every failure of the codec is a TTAException with a one-byte code.
#include <cstdint>
#include <exception>
#include <vector>

class CBinFileReader;

namespace TTALib {

class TTAException : public std::exception {
public:
  enum : uint8_t { Format = 1, Corrupt = 2, NoOutputFile = 5, WriteFailed = 6, ReadFailed = 7, NoFile = 8 };

  explicit TTAException(uint8_t code) : Code(code) {}
  const char* what() const noexcept override;

  uint8_t Code;
};

struct TTAHeader {
  static constexpr int Size = 22;
  static constexpr uint16_t FormatPcm = 1;
  static constexpr uint16_t FormatFloat = 3;
  // Sane ranges: anything beyond is refused before a buffer is sized from it.
  static constexpr uint32_t MaxChannels = 64;
  static constexpr uint32_t MaxSampleRate = 768000;
  static constexpr uint64_t MaxFrameValues = uint64_t{1} << 24;

  uint16_t Format = 0;
  uint16_t Channels = 0;
  uint16_t BitsPerSample = 0;
  uint32_t SampleRate = 0;
  uint32_t DataLength = 0;  // samples per channel

  // Samples per channel in every frame but the last: rate x 256 / 245.
  uint32_t FrameLength() const { return static_cast<uint32_t>(uint64_t{SampleRate} * 256 / 245); }
  uint32_t FrameCount() const;
  // Samples per channel of frame `index`.
  uint32_t FrameSamples(uint32_t index) const;
  // Bytes per sample: 1 to 4.
  int SampleBytes() const { return (BitsPerSample + 7) / 8; }
  bool IsFloat() const { return Format == FormatFloat; }
  // Integer streams per sample: the channels, twice over for a float stream.
  int Streams() const { return Channels * (IsFloat() ? 2 : 1); }
  // Bytes of the seek table with its CRC.
  uint64_t SeekTableBytes() const { return 4 * (uint64_t{FrameCount()} + 1); }

  // True when the values are ones this codec writes and reads: PCM of 8 to 24 bits or
  // 32-bit float, channels and rate within their ranges.
  bool IsSupported() const;
  // The 22 bytes with "TTA1" and the CRC.
  void Render(uint8_t (&out)[Size]) const;
  // Reads the values of 22 bytes: Format (1) for another signature, Corrupt (2) for a CRC
  // that does not match.
  static TTAHeader Parse(const uint8_t (&in)[Size]);
};

// The seek table's bytes for the frame sizes, its CRC appended.
std::vector<uint8_t> RenderSeekTable(const std::vector<uint32_t>& sizes);
// Reads `bytes` bytes of seek table at the reader's position; ReadFailed (7) when the file
// holds fewer or the table is larger than one read can take (only a rate of a few hertz
// in a file of gigabytes gets there).
std::vector<uint8_t> ReadSeekTable(CBinFileReader& in, uint64_t bytes);

}  // namespace TTALib
