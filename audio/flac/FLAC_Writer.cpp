/*
 * Writes a FLAC file whose metadata is known only at its end. OpenOutput puts down the marker and
 * a zeroed area; each frame then goes through WriteFrame and, once written, CountFrame, which
 * gathers seek points and size limits. CloseOutput writes the finished blocks over the area, or
 * has MoveFrames make a new file with a larger one. Frame bodies come from Frames, the source
 * frame read last, so each must be written before the next is read.
 */
#include "audio/flac/FLAC_Writer.h"

#include <algorithm>
#include <cstring>

#include "audio/flac/FLAC_BlockHeader.h"
#include "audio/flac/FLAC_SeekTable.h"
#include "audio/flac/FLAC_StreamInfo.h"
#include "audio/flac/FlacCrc.h"
#include "baselib/ByteOrder.h"
#include "baselib/StringHelpers.h"
#include "platform/TempFiles.h"

namespace {

constexpr uint32_t StreamInfoBlock = 4 + FLAC_StreamInfo::BodySize;

}  // namespace

FLAC_Writer::FLAC_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      FLAC_Reader(readMode, readBufferSize) {}

FLAC_Writer::~FLAC_Writer() = default;

std::string FLAC_Writer::ApplicationText(std::u16string_view webAddress) {
  return "Korvalin (" + WideToUtf8(webAddress) + ")";
}

bool FLAC_Writer::OpenOutput(const std::u16string& path, bool sampleNumbered, uint32_t area) {
  CBinFileWriter* out = Output();
  if (path.empty() || !out || !out->Open(path, false)) return false;
  ResetOutput();
  Fallback = FirstFrame;
  // BuildFrameHeader can turn this on during a track, so every output sets it anew.
  SampleNumbered = sampleNumbered;
  if (out->Write("fLaC", 4) != 4) return false;
  MetadataStart = out->Tell();
  if (!WriteZeros(std::max(area, MetadataAreaSize))) return false;
  AudioStart = out->Tell();
  return true;
}

void FLAC_Writer::ResetOutput() {
  SeekPoints.clear();
  SeekPointCount = 0;
  WrittenFrames = 0;
  WrittenSamples = 0;
  MinFrameBytes = MinBlockSize = 2147483647;
  MaxFrameBytes = MaxBlockSize = 0;
  DifferingBlocks = 0;
  HeaderSeen = false;
  FirstHeader = FLAC_FrameHeader{};
}

bool FLAC_Writer::WriteZeros(uint32_t count) {
  static constexpr std::array<uint8_t, 1024> ZeroBlock{};
  while (count > 0) {
    const int run = static_cast<int>(std::min<uint32_t>(count, ZeroBlock.size()));
    if (Output()->Write(ZeroBlock.data(), run) != run) return false;
    count -= static_cast<uint32_t>(run);
  }
  return true;
}

void FLAC_Writer::AppendNumber(uint64_t value, bool wide) {
  // The shortest form: one byte below 0x80, else a lead byte with the high bits and
  // continuation bytes of six bits each; 36-bit sample numbers of 2^31 and more take 0xFE
  // and six continuation bytes.
  int more = 0;
  if (value >= 0x80) {
    more = 1;
    while (more < 5 && value >= (uint64_t{1} << (5 * more + 6))) ++more;
    if (value >= (uint64_t{1} << 31)) more = wide ? 6 : 5;
  }
  uint8_t* p = HeaderBuffer.data() + HeaderLength;
  if (more == 0) {
    p[0] = static_cast<uint8_t>(value);
  } else if (more == 6) {
    p[0] = 0xFE;
  } else {
    // For more = 1 the shift leaves 0xC0 in the low byte, for 2 it leaves 0xE0. 300 becomes 0xC4
    // 0xAC: 300 >> 6 is 4, and the low six bits are 0x2C.
    const uint8_t prefix = static_cast<uint8_t>(0xFF00 >> (more + 1));
    p[0] = static_cast<uint8_t>(prefix | (value >> (6 * more)));
  }
  for (int i = 1; i <= more; ++i) p[i] = static_cast<uint8_t>(0x80 | ((value >> (6 * (more - i))) & 0x3F));
  HeaderLength += static_cast<uint32_t>(more + 1);
}

// Fills HeaderBuffer in stream order: the word, the number, an explicit block size, an explicit
// rate, the CRC-8. HeaderLength grows with each part.
void FLAC_Writer::BuildFrameHeader(FLAC_FrameHeader& h) {
  if (!HeaderSeen) {
    FirstHeader = h;
    HeaderSeen = true;
  }
  if (!SampleNumbered && h.BlockSize != FirstHeader.BlockSize && ++DifferingBlocks == 2) SampleNumbered = true;

  uint32_t header = h.Header & ~FLAC_FrameHeader::BlockingBit;
  // The blocking bit tells a decoder which kind of number follows.
  if (SampleNumbered) header |= FLAC_FrameHeader::BlockingBit;
  // Code 0 (the STREAMINFO size) is reserved in the format: the size is written out.
  int sizeCode = h.BlockSizeCode();
  if (sizeCode == 0) {
    // Code 6 stores size - 1 in one byte, code 7 in two: 192 gives 6 and the byte 191, 1000 gives
    // 7 and 0x03E7.
    sizeCode = h.BlockSize - 1 <= 0xFF ? 6 : 7;
    header = (header & ~0xF000u) | static_cast<uint32_t>(sizeCode) << 12;
  }
  h.Header = header;
  WriteBE32(HeaderBuffer.data(), header);
  HeaderLength = 4;
  if (SampleNumbered) {
    AppendNumber(static_cast<uint64_t>(h.SampleNumber), true);
  } else {
    AppendNumber(static_cast<uint64_t>(h.FrameNumber) & 0x7FFFFFFF, false);
  }
  if (sizeCode == 6) {
    HeaderBuffer[HeaderLength++] = static_cast<uint8_t>(h.BlockSize - 1);
  } else if (sizeCode == 7) {
    WriteBE16(HeaderBuffer.data() + HeaderLength, static_cast<uint64_t>(h.BlockSize - 1));
    HeaderLength += 2;
  }
  const int rateCode = h.SampleRateCode();
  // Code 12 stores whole kHz in one byte, 13 Hz and 14 tens of Hz in two: under 14, 44100 is
  // stored as 4410.
  if (rateCode == 12) {
    HeaderBuffer[HeaderLength++] = static_cast<uint8_t>(h.SampleRate / 1000);
  } else if (rateCode == 13 || rateCode == 14) {
    WriteBE16(HeaderBuffer.data() + HeaderLength, static_cast<uint64_t>(rateCode == 13 ? h.SampleRate : h.SampleRate / 10));
    HeaderLength += 2;
  }
  // The CRC-8 covers every header byte before it, so it has to come last.
  HeaderBuffer[HeaderLength] = FlacCrc8(HeaderBuffer.data(), HeaderLength);
  ++HeaderLength;
}

// Only the header and the closing CRC-16 are new: of 1000 frame bytes with a 6-byte header, 992
// are copied as read. 0 means there was nothing to write or a write failed.
int FLAC_Writer::WriteFrame(FLAC_FrameHeader h) {
  CBinFileWriter* out = Output();
  if (!out || !out->IsOpen || Frames.FrameBytes < Frames.HeaderBytes + 2) return 0;
  const uint8_t* body = Frames.FrameData() + Frames.HeaderBytes;
  const uint32_t bodyLength = Frames.FrameBytes - Frames.HeaderBytes - 2;
  if (bodyLength == 0) return 0;
  BuildFrameHeader(h);
  // The new header's CRC is the starting value for the body's, so the two are covered as one run.
  const uint16_t crc = FlacCrc16(body, bodyLength, FlacCrc16(HeaderBuffer.data(), HeaderLength));
  uint8_t crcBytes[2];
  WriteBE16(crcBytes, crc);
  const int headerLength = static_cast<int>(HeaderLength);
  const int length = static_cast<int>(bodyLength);
  if (out->Write(HeaderBuffer.data(), headerLength) != headerLength || out->Write(body, length) != length ||
      out->Write(crcBytes, 2) != 2) {
    return 0;
  }
  return headerLength + length + 2;
}

// Must follow the frame's write at once: the output position less AudioStart and the frame's bytes
// is where the frame began, 0 for the first.
void FLAC_Writer::CountFrame(const FLAC_FrameHeader& h, int bytes) {
  // Taken before the totals grow, so the point names this frame's first sample; frame 0 gets one.
  if (WrittenFrames % SeekPointEvery == 0) {
    const int64_t offset = Output()->Tell() - AudioStart - bytes;
    FLAC_SeekTable::AppendPoint(SeekPoints, {WrittenSamples, static_cast<uint64_t>(std::max<int64_t>(offset, 0)),
                                             static_cast<uint32_t>(h.BlockSize)});
    ++SeekPointCount;
  }
  ++WrittenFrames;
  WrittenSamples += static_cast<uint64_t>(std::max(h.BlockSize, 0));
  MinFrameBytes = std::min(MinFrameBytes, bytes);
  MaxFrameBytes = std::max(MaxFrameBytes, bytes);
  if (SampleNumbered) {
    MinBlockSize = std::min(MinBlockSize, h.BlockSize);
    MaxBlockSize = std::max(MaxBlockSize, h.BlockSize);
  } else {
    // With frame numbers both limits are the first frame's size, so a short last block does not
    // lower the minimum.
    MinBlockSize = MaxBlockSize = FirstHeader.BlockSize;
  }
}

// Must add up the same blocks as MetadataArea. A 20-byte text and 100 points without tags need 38
// + 9 + 20 + 4 + 1800 + 4 = 1875 bytes.
uint32_t FLAC_Writer::MetadataBytes(uint64_t points) {
  uint64_t bytes = StreamInfoBlock + 4 + 4 + AppText.size() + 1 + 4 + points * FLAC_SeekTable::PointSize + 4;
  if (!Comment.IsEmpty()) {
    if (!Comment.IsPrepared()) Comment.PrepareData();
    bytes += 4 + static_cast<uint64_t>(Comment.GetDataLength());
  }
  return static_cast<uint32_t>(std::min<uint64_t>(bytes, 0xFFFFFFFFu));
}

// A null body gives length zero bytes, as padding needs; an empty seek table may also pass null,
// with length 0.
void FLAC_Writer::AppendBlock(std::vector<uint8_t>& area, bool last, int type, const uint8_t* body,
                              uint32_t length) {
  uint8_t header[4];
  WriteBE32(header, FLAC_BlockHeader::MakeWord(last, type, length));
  area.insert(area.end(), header, header + 4);
  if (body) area.insert(area.end(), body, body + length);
  else area.resize(area.size() + length, 0);
}

// Returns exactly areaSize bytes, or none when the blocks and a padding header do not fit or the
// padding would pass MaxBlockLength.
std::vector<uint8_t> FLAC_Writer::MetadataArea(uint32_t areaSize) {
  std::vector<uint8_t> area;
  // A track without frames takes its stream values from the source.
  const FLAC_FrameHeader& stream = HeaderSeen ? FirstHeader : Fallback;
  const uint32_t block = static_cast<uint32_t>(std::max(stream.BlockSize, 0));
  FLAC_StreamInfo info;
  // Without frames the source's block size serves as both limits, and frame sizes of 0 say
  // unknown.
  info.SetFields(HeaderSeen ? static_cast<uint32_t>(MinBlockSize) : block,
                 HeaderSeen ? static_cast<uint32_t>(MaxBlockSize) : block,
                 HeaderSeen ? static_cast<uint32_t>(MinFrameBytes) : 0, static_cast<uint32_t>(MaxFrameBytes),
                 static_cast<uint32_t>(std::max(stream.SampleRate, 0)), static_cast<uint32_t>(std::max(stream.Channels, 1)),
                 static_cast<uint32_t>(std::max(stream.BitsPerSample, 1)), WrittenSamples);
  AppendBlock(area, false, FLAC_BlockHeader::StreamInfoType, info.Body.data(), FLAC_StreamInfo::BodySize);

  std::vector<uint8_t> app(4 + AppText.size() + 1, 0);
  WriteBE32(app.data(), ApplicationId);
  std::memcpy(app.data() + 4, AppText.data(), AppText.size());
  AppendBlock(area, false, FLAC_BlockHeader::ApplicationType, app.data(), static_cast<uint32_t>(app.size()));

  // A table too long for its length field keeps every second point until it fits.
  std::vector<uint8_t> points = SeekPoints;
  // Halves a copy, so SeekPoints stays whole; the first point is kept in every pass.
  while (points.size() > MaxBlockLength) {
    std::vector<uint8_t> thinned;
    for (size_t at = 0; at < points.size(); at += 2 * FLAC_SeekTable::PointSize) {
      thinned.insert(thinned.end(), points.begin() + static_cast<long>(at),
                     points.begin() + static_cast<long>(at + FLAC_SeekTable::PointSize));
    }
    points.swap(thinned);
  }
  AppendBlock(area, false, FLAC_BlockHeader::SeekTableType, points.data(), static_cast<uint32_t>(points.size()));

  if (!Comment.IsEmpty()) {
    if (!Comment.IsPrepared()) Comment.PrepareData();
    const uint8_t* data = Comment.GetData();
    const int32_t length = Comment.GetDataLength();
    if (data && length > 0 && static_cast<uint32_t>(length) <= MaxBlockLength) {
      AppendBlock(area, false, FLAC_BlockHeader::CommentType, data, static_cast<uint32_t>(length));
    }
  }
  // The first test guards the unsigned subtraction in the second. With 900 bytes of blocks in an
  // area of 1000, the padding body is 96.
  if (area.size() + 4 > areaSize || areaSize - area.size() - 4 > MaxBlockLength) return {};
  AppendBlock(area, true, FLAC_BlockHeader::PaddingType, nullptr, static_cast<uint32_t>(areaSize - area.size() - 4));
  return area;
}

bool FLAC_Writer::CloseOutput() {
  CBinFileWriter* out = Output();
  if (!out || !out->IsOpen) return true;
  const uint32_t reserved = static_cast<uint32_t>(AudioStart - MetadataStart);
  std::vector<uint8_t> area = MetadataArea(reserved);
  if (area.empty()) {
    // Outgrown: a larger area, rounded up to whole 4 KiB, goes in front of the frames.
    const uint32_t needed = MetadataBytes(static_cast<uint64_t>(SeekPoints.size() / FLAC_SeekTable::PointSize));
    // 5000 needed bytes become 8192; what the blocks leave over is padding.
    area = MetadataArea((needed + 4095) / 4096 * 4096);
    const bool moved = !area.empty() && MoveFrames(area);
    SeekPoints.clear();
    SeekPointCount = 0;
    return moved;
  }
  // The area has exactly the reserved length, so the first frame is not touched.
  const bool written = out->Seek(MetadataStart, 0) &&
                       out->Write(area.data(), static_cast<int>(area.size())) == static_cast<int>(area.size());
  SeekPoints.clear();
  SeekPointCount = 0;
  // Close is called first so that the file is closed even after a failed write.
  return out->Close() && written;
}

// Builds the new file under a temporary name beside the output, then renames it to the output's
// path. Seek points stay right, as their offsets count from the first frame.
bool FLAC_Writer::MoveFrames(const std::vector<uint8_t>& area) {
  CBinFileWriter* out = Output();
  const std::u16string path = out->Path;
  const int64_t frames = out->GetSize() - AudioStart;
  if (!out->Close() || frames < 0) return false;
  const std::u16string moved = TempNameBeside(path);
  if (moved.empty()) return false;
  auto in = CreateBinFileReader(FileIO_Posix, 0);
  const int length = static_cast<int>(area.size());
  bool ok = in && in->Open(path, false) && in->Seek(AudioStart, 0) && out->Open(moved, false) &&
            out->Write("fLaC", 4) == 4 && out->Write(area.data(), length) == length &&
            out->CopyFrom(*in, frames) == frames;
  if (in) in->Close();
  // Close runs whatever failed before, the rename only when all went well, so the old file stands
  // until the new one is complete.
  ok = out->Close() && ok && RenameFile(moved, path);
  if (!ok) RemoveFile(moved);
  AudioStart = 4 + static_cast<int64_t>(area.size());
  return ok;
}
