/*
 * Builds the tag frame in two steps that share an XingFrame record. BuildXingFrame chooses a bit
 * rate, lays out header, tag and flags, and leaves WriteOffset just after the flags. FillXingFrame
 * then appends the values of the fields flagged in the record and moves WriteOffset along, so it
 * is meant to run once for each built frame.
 */
#include "audio/mp3/MP3_Writer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "audio/mp3/MP3FrameHeader.h"

namespace {

void PutBe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

// Appends a 4-byte field at WriteOffset when it fits.
void PutField(XingFrame& xing, uint32_t value) {
  if (xing.WriteOffset < 0 || xing.WriteOffset + 4 > static_cast<int>(xing.Data.size())) return;
  PutBe32(xing.Data.data() + xing.WriteOffset, value);
  xing.WriteOffset += 4;
}

constexpr uint32_t BitRateIndexMask = 0xFu << 12;
constexpr uint32_t PaddingMask = 1u << 9;
constexpr uint32_t ProtectionMask = 1u << 16;

}  // namespace

// A most derived object constructs its virtual bases itself, so Audio_Reader is initialised here
// although it is reached only through the other two bases.
MP3_Writer::MP3_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      MP3_Reader(readMode, readBufferSize) {}

MP3_Writer::~MP3_Writer() = default;

std::unique_ptr<XingFrame> MP3_Writer::BuildXingFrame(const MP3FrameInfo& first, bool frames, bool bytes, bool toc,
                                                      bool quality, bool constantRate, int extraBytes) {
  const int tagAt = XingTagOffset(first);
  // The 8 bytes are the tag and the flags. With a tag offset of 36, all four fields and no extra
  // bytes this is 36 + 8 + 4 + 4 + 100 + 4 = 156.
  const int needed = tagAt + 8 + (frames ? 4 : 0) + (bytes ? 4 : 0) + (toc ? XingFrame::TocSize : 0) +
                     (quality ? 4 : 0) + std::max(extraBytes, 0);
  auto bytesAt = [&first](int i) {
    return FrameBytes(first.Layer(), first.SamplesPerFrame, FrameBitRate(first.Version(), first.Layer(), i),
                      first.SampleRate, 0);
  };
  int index = 0;
  const int ownIndex = static_cast<int>((first.Header & BitRateIndexMask) >> 12);
  // Index 0 (free format) and 15 (not allowed) name no usable rate. That lets 0 also mean "nothing
  // chosen yet", which the loop below tests.
  if (constantRate && ownIndex >= 1 && ownIndex <= 14 && bytesAt(ownIndex) >= needed) index = ownIndex;
  for (int i = 1; i <= 14 && index == 0; ++i) {
    if (bytesAt(i) >= needed) index = i;
  }
  if (index == 0) return nullptr;
  const int size = bytesAt(index);

  std::unique_ptr<XingFrame> xing(new (std::nothrow) XingFrame);
  if (!xing) return nullptr;
  xing->HasFrames = frames;
  xing->HasBytes = bytes;
  xing->HasToc = toc;
  xing->HasQuality = quality;
  // The source's header with the new bit rate, no padding and no CRC (the frame holds none).
  xing->Header = (first.Header & ~(BitRateIndexMask | PaddingMask)) | static_cast<uint32_t>(index) << 12 |
                 ProtectionMask;
  xing->Size = size;
  // When this allocation fails, Header and Size are already set but Data stays empty, which
  // FillXingFrame checks first.
  try {
    xing->Data.assign(static_cast<size_t>(size), 0);
  } catch (const std::bad_alloc&) {
    return xing;  // a record without Data writes nothing
  }
  PutBe32(xing->Data.data(), xing->Header);
  std::memcpy(xing->Data.data() + tagAt, constantRate ? "Info" : "Xing", 4);
  const uint32_t flags = (frames ? XingFrame::FramesFlag : 0) | (bytes ? XingFrame::BytesFlag : 0) |
                         (toc ? XingFrame::TocFlag : 0) | (quality ? XingFrame::QualityFlag : 0);
  PutBe32(xing->Data.data() + tagAt + 4, flags);
  xing->WriteOffset = tagAt + 8;
  return xing;
}

void MP3_Writer::FillXingFrame(XingFrame& xing, uint32_t frames, uint32_t bytes, uint32_t quality) {
  if (xing.Data.empty()) return;
  if (xing.HasFrames) PutField(xing, frames);
  if (xing.HasBytes) PutField(xing, bytes);
  // The table goes in whole or not at all; when skipped, WriteOffset stays where it was.
  if (xing.HasToc && xing.WriteOffset + XingFrame::TocSize <= static_cast<int>(xing.Data.size())) {
    // A straight line from 0 to 255: the frames' real positions are not kept.
    for (int i = 0; i < XingFrame::TocSize; ++i) {
      // Integer division rounds down: entry 50 is 12750 / 99 = 128, and entry 99 is exactly 255.
      xing.Data[static_cast<size_t>(xing.WriteOffset + i)] = static_cast<uint8_t>(i * 255 / 99);
    }
    xing.WriteOffset += XingFrame::TocSize;
  }
  if (xing.HasQuality) PutField(xing, quality);
}
