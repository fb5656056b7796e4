#include "audio/flac/FLAC_FrameReader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "baselib/ByteOrder.h"
#include "audio/flac/FLAC_BitReader.h"
#include "audio/flac/FLAC_SyncSearch.h"
#include "audio/flac/FlacCrc.h"
#include "baselib/files/CBinFile.h"

namespace {

using Status = FLAC_FrameStatus;

// The coded frame or sample number at bytes[pos]: a lead byte that says how many
// continuation bytes (10xxxxxx, six bits each) follow. -1 for a form that holds no number;
// the CRC-8 then decides about the header. False when a byte is missing.
bool ReadCodedNumber(const uint8_t* bytes, size_t available, size_t& pos, bool wide, int64_t& value) {
  if (pos >= available) return false;
  const uint8_t lead = bytes[pos++];
  int more = 0;
  value = lead;
  if (lead < 0x80) return true;
  if (lead < 0xE0) {  // 110xxxxx, and also 10xxxxxx
    more = 1;
    value = lead & 0x1F;
  } else if (lead < 0xF0) {
    more = 2;
    value = lead & 0x0F;
  } else if (lead < 0xF8) {
    more = 3;
    value = lead & 0x07;
  } else if (lead < 0xFC) {
    more = 4;
    value = lead & 0x03;
  } else if (lead < 0xFE) {
    more = 5;
    value = lead & 0x01;
  } else if (lead == 0xFE && wide) {
    more = 6;
    value = 0;
  } else {
    value = -1;
    return true;
  }
  bool valid = true;
  for (int i = 0; i < more; ++i) {
    if (pos >= available) return false;
    const uint8_t next = bytes[pos++];
    if ((next & 0xC0) != 0x80) valid = false;
    value = value << 6 | (next & 0x3F);
  }
  if (!valid) value = -1;
  return true;
}

constexpr std::array<int32_t, 16> FixedRates{0,     88200, 176400, 192000, 8000, 16000, 22050, 24000,
                                             32000, 44100, 48000,  96000,  0,    0,     0,     0};
constexpr std::array<int32_t, 8> FixedBits{0, 8, 12, -1, 16, 20, 24, 32};

// The fields of the header's first four bytes that no stream may hold: a wrong sync code,
// a reserved bit set, a reserved channel, sample-size or sample-rate code.
Status CheckFixedFields(const FLAC_FrameHeader& h) {
  if (h.Header >> 18 != FLAC_FrameHeader::SyncCode) return Status::SyncError;
  if (h.Header & FLAC_FrameHeader::ZeroBit) return Status::ZeroFieldError;
  if (h.Header & FLAC_FrameHeader::ReservedBit) return Status::ReservedFieldError;
  if (h.ChannelCode() >= 11) return Status::ChannelFieldError;
  if (FixedBits[h.SampleSizeCode()] < 0) return Status::BitsPerSampleFieldError;
  if (h.SampleRateCode() == 15) return Status::SampleRateFieldError;
  return Status::Valid;
}

// The block size of the header's code, from the stream (code 0) or from the header's own
// bytes at bytes[pos] (codes 6 and 7); false when those bytes are missing.
bool ReadBlockSize(const uint8_t* bytes, size_t available, size_t& pos, int32_t streamMax, FLAC_FrameHeader& h) {
  const int code = h.BlockSizeCode();
  if (code == 0) {
    h.BlockSize = streamMax;
  } else if (code == 1) {
    h.BlockSize = 192;
  } else if (code <= 5) {
    h.BlockSize = 576 << (code - 2);
  } else if (code == 6) {
    if (pos + 1 > available) return false;
    h.BlockSize = bytes[pos++] + 1;
  } else if (code == 7) {
    if (pos + 2 > available) return false;
    h.BlockSize = static_cast<int32_t>(ReadBE16(bytes + pos)) + 1;
    pos += 2;
  } else {
    h.BlockSize = 256 << (code - 8);
  }
  return true;
}

// The sample rate of the header's code, from the stream (code 0) or from the header's own
// bytes at bytes[pos] (codes 12 to 14); false when those bytes are missing.
bool ReadSampleRate(const uint8_t* bytes, size_t available, size_t& pos, int32_t streamRate, FLAC_FrameHeader& h) {
  const int code = h.SampleRateCode();
  if (code == 0) {
    h.SampleRate = streamRate;
  } else if (code == 12) {
    if (pos + 1 > available) return false;
    h.SampleRate = bytes[pos++] * 1000;
  } else if (code == 13 || code == 14) {
    if (pos + 2 > available) return false;
    h.SampleRate = static_cast<int32_t>(ReadBE16(bytes + pos)) * (code == 14 ? 10 : 1);
    pos += 2;
  } else {
    h.SampleRate = FixedRates[code];
  }
  return true;
}

void SetChannelsAndBits(int32_t streamBits, FLAC_FrameHeader& h) {
  const int channelCode = h.ChannelCode();
  if (channelCode <= 7) {
    h.Channels = channelCode + 1;
    h.ChannelType = FLAC_FrameHeader::Independent;
  } else {
    h.Channels = 2;
    h.ChannelType = channelCode - 8 + FLAC_FrameHeader::LeftSide;
  }
  const int sampleSizeCode = h.SampleSizeCode();
  h.BitsPerSample = sampleSizeCode == 0 ? streamBits : FixedBits[sampleSizeCode];
}

}  // namespace

// The buffer grows for a large frame up to the size that no valid frame exceeds, so that
// only damage stops a frame from being held.
FLAC_FrameReader::FLAC_FrameReader() : Buffer(ReadAheadSize, FLAC_FrameBuffer::HardCap) {}

void FLAC_FrameReader::ResetStream() {
  StreamValues = Stream{};
  FirstBlockSize = 0;
  VariableBlockSize = false;
  DifferingBlocks = 0;
  FrameBytes = HeaderBytes = 0;
  FrameValid = false;
  Buffer.Forget();
}

FLAC_FrameStatus FLAC_FrameReader::ParseHeader(const uint8_t* bytes, size_t available, bool sampleNumbered,
                                               const Stream& stream, FLAC_FrameHeader& h, size_t& length) {
  length = 0;
  if (available < 4) return Status::HeaderReadError;
  h.Header = ReadBE32(bytes);
  const Status fixed = CheckFixedFields(h);
  if (fixed != Status::Valid) return fixed;

  size_t pos = 4;
  int64_t number = -1;
  const bool bySample = sampleNumbered || (h.Header & FLAC_FrameHeader::BlockingBit) != 0;
  if (!ReadCodedNumber(bytes, available, pos, bySample, number)) return Status::HeaderReadError;
  h.SampleNumber = bySample ? number : -1;
  h.FrameNumber = bySample ? -1 : static_cast<int32_t>(number);
  if (!ReadBlockSize(bytes, available, pos, stream.MaxBlockSize, h) ||
      !ReadSampleRate(bytes, available, pos, stream.SampleRate, h) || pos + 1 > available)
    return Status::HeaderReadError;

  h.Crc8 = bytes[pos];
  if (h.Crc8 != FlacCrc8(bytes, pos)) return Status::HeaderCrc8Error;
  length = pos + 1;
  SetChannelsAndBits(stream.BitsPerSample, h);
  return Status::Valid;
}

FLAC_FrameStatus FLAC_FrameReader::ReadFrameHeader(CBinFileReader& input, FLAC_FrameHeader& h) {
  h.Position = input.Tell();
  FrameBytes = HeaderBytes = 0;
  FrameValid = false;
  if (!Buffer.Start(&input, h.Position)) return Status::HeaderReadError;
  Buffer.Need(MaxHeaderBytes);
  size_t length = 0;
  const Status status = ParseHeader(Buffer.Data(), std::min(Buffer.Filled(), MaxHeaderBytes), VariableBlockSize,
                                    StreamValues, h, length);
  if (status != Status::Valid) return status;
  // Two frames whose block size differs from the first's make the stream a variable one;
  // the frames after the second are read with sample numbers.
  if (h.BlockSize != FirstBlockSize && !VariableBlockSize && ++DifferingBlocks == 2) VariableBlockSize = true;
  FrameBytes = HeaderBytes = static_cast<uint32_t>(length);
  return Status::Valid;
}

bool FLAC_FrameReader::FindFrame(CBinFileReader& input, FLAC_FrameHeader& h, bool resync) {
  for (;;) {
    const Status status = ReadFrameHeader(input, h);
    if (status == Status::Valid) return true;
    if (IsReadFailure(status) || !resync) return false;
    if ((StopRequested && StopRequested()) || !SeekNextSync(input, h.Position + 1)) return false;
  }
}

bool FLAC_FrameReader::SeekNextSync(CBinFileReader& input, int64_t from) {
  // Equivalent to trying every byte: a place without the sync code's bits fails at once.
  std::array<uint8_t, 16384> run;
  int64_t position = from;
  for (;;) {
    if (!input.Seek(position, 0)) return false;
    const int got = input.Read(run.data(), static_cast<int>(run.size()));
    if (got < 2) return false;
    const size_t at = FindFlacSync(run.data(), 0, static_cast<size_t>(got - 1));
    if (at < static_cast<size_t>(got - 1)) return input.Seek(position + static_cast<int64_t>(at), 0);
    position += got - 1;
  }
}

FLAC_FrameStatus FLAC_FrameReader::CheckFrame(const FLAC_FrameHeader& h) {
  FLAC_BitReader bits(Buffer, HeaderBytes);
  for (int channel = 0; channel < h.Channels; ++channel) {
    const Status status = CheckSubframe(bits, h, channel);
    if (status != Status::Valid) {
      // The search goes on from where the damage was met.
      Buffer.Keep(std::min(bits.AlignToByte(), Buffer.Filled()));
      return status;
    }
  }
  const size_t end = bits.AlignToByte();
  if (!Buffer.Need(end + 2)) {
    Buffer.Keep(Buffer.Filled());
    return Status::HeaderReadError;
  }
  FrameBytes = static_cast<uint32_t>(end + 2);
  Buffer.Keep(FrameBytes);
  const uint16_t stored = static_cast<uint16_t>(ReadBE16(Buffer.Data() + end));
  FrameValid = stored == FlacCrc16(Buffer.Data(), end);
  return FrameValid ? Status::Valid : Status::FrameCrc16Error;
}

FLAC_FrameStatus FLAC_FrameReader::CheckSubframe(FLAC_BitReader& bits, const FLAC_FrameHeader& h, int channel) {
  if (h.ChannelType == FLAC_FrameHeader::Undefined) return Status::ChannelFieldError;
  int64_t bps = h.BitsPerSample;
  const bool side = (channel == 1 && (h.ChannelType == FLAC_FrameHeader::LeftSide ||
                                      h.ChannelType == FLAC_FrameHeader::MidSide)) ||
                    (channel == 0 && h.ChannelType == FLAC_FrameHeader::RightSide);
  if (side) ++bps;

  uint32_t head = 0;
  if (!bits.ReadBits(8, head)) return Status::SubframeHeaderReadError;
  if (head & 0x80) return Status::SubframeZeroError;
  if (head & 1) {
    uint64_t zeros = 0;
    if (!bits.ReadUnary(zeros)) return Status::SubframeHeaderReadError;
    // More wasted bits than the sample has leaves nothing to code.
    if (zeros + 1 >= static_cast<uint64_t>(std::max<int64_t>(bps, 1))) return Status::SubframeTypeError;
    bps -= static_cast<int64_t>(zeros) + 1;
  }
  if (bps < 0) return Status::SubframeTypeError;
  const uint64_t sampleBits = static_cast<uint64_t>(bps);
  const uint32_t type = head >> 1 & 0x3F;

  if (type >= 32) {
    const int order = static_cast<int>(type & 31) + 1;
    uint32_t precision = 0;
    const bool ok = bits.SkipBits(sampleBits * static_cast<uint64_t>(order)) && bits.ReadBits(4, precision) &&
                    bits.SkipBits(5) && bits.SkipBits(uint64_t{precision + 1} * static_cast<uint64_t>(order)) &&
                    SkipResidual(bits, h, order);
    return ok ? Status::Valid : Status::LpcReadError;
  }
  if (type >= 16) return Status::SubframeTypeError;
  if (type >= 8) {
    const int order = static_cast<int>(type & 7);
    if (order > 4) return Status::SubframeTypeError;
    const bool ok = bits.SkipBits(sampleBits * static_cast<uint64_t>(order)) && SkipResidual(bits, h, order);
    return ok ? Status::Valid : Status::FixedReadError;
  }
  if (type >= 2) return Status::SubframeTypeError;
  if (type == 1) {
    return bits.SkipBits(sampleBits * static_cast<uint64_t>(std::max(h.BlockSize, 0))) ? Status::Valid
                                                                                        : Status::VerbatimReadError;
  }
  return bits.SkipBits(sampleBits) ? Status::Valid : Status::ConstantReadError;
}

bool FLAC_FrameReader::SkipResidual(FLAC_BitReader& bits, const FLAC_FrameHeader& h, int order) {
  uint32_t method = 0;
  uint32_t partitionOrder = 0;
  if (!bits.ReadBits(2, method) || method > 1 || !bits.ReadBits(4, partitionOrder)) return false;
  // Method 0 has 4-bit Rice parameters, method 1 (loud 24-bit audio) 5-bit ones.
  const int parameterBits = method == 0 ? 4 : 5;
  const uint32_t escape = method == 0 ? 15 : 31;
  const uint32_t partitions = 1u << partitionOrder;
  const int64_t perPartition = partitionOrder > 0 ? int64_t{h.BlockSize} >> partitionOrder : h.BlockSize;
  for (uint32_t k = 0; k < partitions; ++k) {
    const int64_t samples = perPartition - (k == 0 ? order : 0);
    if (samples < 0) return false;
    uint32_t parameter = 0;
    if (!bits.ReadBits(parameterBits, parameter)) return false;
    if (parameter == escape) {
      uint32_t width = 0;
      if (!bits.ReadBits(5, width) || !bits.SkipBits(static_cast<uint64_t>(samples) * width)) return false;
    } else if (!bits.SkipRice(static_cast<uint64_t>(samples), static_cast<int>(parameter))) {
      return false;
    }
  }
  return true;
}
