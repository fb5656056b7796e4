/*
 * Converts the header and seek table between values and little-endian bytes, and derives the frame
 * layout from the sample rate and length. Parse checks only the signature and CRC; whether the
 * values are usable is a separate question for IsSupported, which callers must ask before sizing
 * buffers.
 */
#include "audio/tta/TTA_Format.h"

#include <cstring>
#include <limits>

#include "audio/tta/TTA_Crc32.h"
#include "baselib/files/CBinFile.h"
#include "baselib/tags/LittleEndian.h"

namespace TTALib {

const char* TTAException::what() const noexcept {
  switch (Code) {
    case Format: return "TTA: unsupported format";
    case Corrupt: return "TTA: damaged stream";
    case NoOutputFile: return "TTA: no output file";
    case WriteFailed: return "TTA: write failed";
    case ReadFailed: return "TTA: read failed";
    case NoFile: return "TTA: no file";
    default: return "TTA: failure";
  }
}

uint32_t TTAHeader::FrameCount() const {
  const uint32_t length = FrameLength();
  if (length == 0) return 0;
  // Rounds up, in 64 bits so that a length near the 32-bit limit cannot wrap: 100000 samples in
  // frames of 50155 make 2 frames.
  return static_cast<uint32_t>((uint64_t{DataLength} + length - 1) / length);
}

uint32_t TTAHeader::FrameSamples(uint32_t index) const {
  const uint32_t length = FrameLength();
  const uint32_t count = FrameCount();
  if (index >= count) return 0;
  if (index + 1 < count) return length;
  const uint32_t rest = DataLength % length;
  // A remainder of zero means the last frame is full, not empty; 100000 samples at 48000 Hz leave
  // 49845 for the second frame.
  return rest != 0 ? rest : length;
}

bool TTAHeader::IsSupported() const {
  const bool bitsFit = Format == FormatPcm ? BitsPerSample >= 8 && BitsPerSample <= 24
                                           : Format == FormatFloat && BitsPerSample == 32;
  if (!bitsFit || Channels == 0 || Channels > MaxChannels) return false;
  if (SampleRate == 0 || SampleRate > MaxSampleRate || FrameLength() == 0) return false;
  // The channel and rate limits do not suffice together: at 768000 Hz a frame has 802481 samples,
  // so at most 20 streams pass.
  return uint64_t{FrameLength()} * static_cast<uint64_t>(Streams()) <= MaxFrameValues;
}

void TTAHeader::Render(uint8_t (&out)[Size]) const {
  std::memcpy(out, "TTA1", 4);
  PutLE(out + 4, Format, 2);
  PutLE(out + 6, Channels, 2);
  PutLE(out + 8, BitsPerSample, 2);
  PutLE(out + 10, SampleRate, 4);
  PutLE(out + 14, DataLength, 4);
  // Must come last, as it covers the 18 bytes written above.
  PutLE(out + 18, TTACrc32(out, 18), 4);
}

TTAHeader TTAHeader::Parse(const uint8_t (&in)[Size]) {
  // Tested before the CRC so that a file of another kind is reported as Format, not as Corrupt.
  if (std::memcmp(in, "TTA1", 4) != 0) throw TTAException(TTAException::Format);
  if (TTACrc32(in, 18) != GetLE32(in + 18)) throw TTAException(TTAException::Corrupt);
  TTAHeader h;
  h.Format = GetLE16(in + 4);
  h.Channels = GetLE16(in + 6);
  h.BitsPerSample = GetLE16(in + 8);
  h.SampleRate = GetLE32(in + 10);
  h.DataLength = GetLE32(in + 14);
  return h;
}

std::vector<uint8_t> RenderSeekTable(const std::vector<uint32_t>& sizes) {
  std::vector<uint8_t> bytes(4 * (sizes.size() + 1));
  for (size_t i = 0; i < sizes.size(); ++i) PutLE(bytes.data() + 4 * i, sizes[i], 4);
  // With no frames the table is just these four bytes, the CRC of nothing.
  PutLE(bytes.data() + 4 * sizes.size(), TTACrc32(bytes.data(), 4 * sizes.size()), 4);
  return bytes;
}

std::vector<uint8_t> ReadSeekTable(CBinFileReader& in, uint64_t bytes) {
  if (bytes > static_cast<uint64_t>(std::numeric_limits<int>::max())) throw TTAException(TTAException::ReadFailed);
  std::vector<uint8_t> table(static_cast<size_t>(bytes));
  const int length = static_cast<int>(bytes);
  if (in.Read(table.data(), length) != length) throw TTAException(TTAException::ReadFailed);
  return table;
}

}  // namespace TTALib
