/*
 * Writes one ASF file per track in three stages. StartTrack lays down the header and the data
 * object's head with the file size, packet count and durations still zero. WritePacket appends
 * packets while it tallies bytes, play time and index entries. FinishTrack appends the index, then
 * seeks back and overwrites the two unfinished objects. The calls must come in that order, since
 * FinishTrack patches the copies and uses the file positions that StartTrack kept.
 */
#include "audio/wma/WMA_Writer.h"

#include <chrono>
#include <cmath>
#include <cstring>

#include "audio/wma/WMA_Guids.h"
#include "baselib/tags/LittleEndian.h"
#include "baselib/tags/WMA_Tags.h"
#include "platform/NewGuid.h"

namespace {

// 100-nanosecond units from 1 January 1601 to 1 January 1970.
constexpr uint64_t UnixEpochTicks = 116444736000000000ull;

uint64_t NowTicks() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const int64_t ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
  return UnixEpochTicks + static_cast<uint64_t>(ticks > 0 ? ticks : 0);
}

// One millisecond is 10,000 ticks, so 2.5 ms gives 25,000. Zero and below give 0, since a negative
// double has no defined conversion to unsigned.
uint64_t MsToTicks(double ms) { return ms > 0 ? static_cast<uint64_t>(ms * 10000.0) : 0; }

void PutGuid(uint8_t* at, const WMA_Guids::Guid& guid) { std::memcpy(at, guid.data(), guid.size()); }

}  // namespace

WMA_Writer::WMA_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      WMA_Reader(readMode, readBufferSize) {}

WMA_Writer::~WMA_Writer() = default;

// The first packet after this sets a new TimeShift and gets the index entry for time 0. The output
// file itself is not touched.
void WMA_Writer::ResetOutput() {
  PacketsWritten = 0;
  BytesWritten = 0;
  PlayTime = 0;
  IndexEntries.clear();
  NextIndexTime = 0;
  RebaseNext = true;
  TimeShift = 0;
}

// A length of 0 succeeds without using the pointer, which lets StartTrack pass null when there are
// no tags. A short write counts as a failure.
bool WMA_Writer::WriteBytes(const void* bytes, size_t length) {
  return length == 0 || OutputFile->Write(bytes, static_cast<int>(length)) == static_cast<int>(length);
}

bool WMA_Writer::WritePadding(int size) {
  if (!OutputFile || !OutputFile->IsOpen || size <= ObjectHeadSize) return false;
  std::vector<uint8_t> padding(static_cast<size_t>(size), 0);
  PutGuid(padding.data(), WMA_Guids::Padding);
  PutLE(padding.data() + 16, static_cast<uint64_t>(size), 8);
  return WriteBytes(padding.data(), padding.size());
}

bool WMA_Writer::StartTrack(const std::u16string& path, const ANY_Tags& tags, std::u16string_view albumArtist) {
  ResetOutput();
  // The size check matters because fields are patched at fixed offsets, up to byte 80 of the File
  // Properties.
  if (FileProperties.size() != static_cast<size_t>(FilePropertiesSize) || StreamProperties.empty() || !OutputFile ||
      path.empty()) {
    return false;
  }
  // Declared outside the branch so that it outlives the tag bytes taken from it, which are written
  // further down.
  WMA_Tags trackTags;
  const uint8_t* tagBytes = nullptr;
  size_t tagLength = 0;
  if (tags.WriteWma) {
    trackTags.FromAny(&tags);
    trackTags.SetStringDescriptor(u"WM/AlbumArtist", albumArtist);
    trackTags.PrepareData();
    tagBytes = trackTags.GetData();
    tagLength = tagBytes ? static_cast<size_t>(trackTags.GetDataLength()) : 0;
  }
  if (!OutputFile->Open(path, false)) return false;

  // This sum and the count below must match what is written after them; an object added to the
  // header has to be added to both.
  uint64_t headerSize = HeaderHeadSize + FilePropertiesSize + StreamProperties.size() + tagLength + PaddingSize;
  for (const auto& object : KeptObjects) headerSize += object.size();
  // The 3 are File Properties, Stream Properties and padding, and the tag data counts as two
  // objects. With tags and one kept object the count is 6.
  const uint32_t count = static_cast<uint32_t>(3 + (tagLength > 0 ? 2 : 0) + KeptObjects.size());
  uint8_t head[HeaderHeadSize] = {};
  PutGuid(head, WMA_Guids::Header);
  PutLE(head + 16, headerSize, 8);
  PutLE(head + 24, count, 4);
  head[28] = 1;
  head[29] = 2;
  bool ok = WriteBytes(head, sizeof head);

  // The same ID goes into the File Properties and the data object's head, because ASF ties the two
  // together by it.
  const std::array<uint8_t, 16> fileId = CreateGuid();
  NewFileProperties = FileProperties;
  uint8_t* f = NewFileProperties.data();
  std::memcpy(f + 24, fileId.data(), fileId.size());
  PutLE(f + 40, 0, 8);            // file size
  PutLE(f + 48, NowTicks(), 8);   // creation date
  PutLE(f + 56, 0, 8);            // data packets
  PutLE(f + 64, 0, 8);            // play duration
  PutLE(f + 72, 0, 8);            // send duration
  FilePropertiesPosition = OutputFile->Tell();
  ok = ok && WriteBytes(f, NewFileProperties.size());
  ok = ok && WriteBytes(StreamProperties.data(), StreamProperties.size());
  ok = ok && WriteBytes(tagBytes, tagLength);
  for (const auto& object : KeptObjects) ok = ok && WriteBytes(object.data(), object.size());
  ok = ok && WritePadding(PaddingSize);

  NewDataHead.fill(0);
  PutGuid(NewDataHead.data(), WMA_Guids::Data);
  PutLE(NewDataHead.data() + 16, DataHeadSize, 8);
  std::memcpy(NewDataHead.data() + 24, fileId.data(), fileId.size());
  PutLE(NewDataHead.data() + 48, 0x0101, 2);
  DataPosition = OutputFile->Tell();
  ok = ok && WriteBytes(NewDataHead.data(), NewDataHead.size());
  return ok;
}

void WMA_Writer::UpdateIndex(double duration) {
  // An entry names the packet that holds its time; a packet of no time holds the time it
  // is sent at.
  const double end = PlayTime + duration;
  // With PlayTime 0 and a packet of 2500 ms, the entries for 0, 1000 and 2000 get the same offset,
  // and 3000 waits for the next packet. Offsets are stored in 32 bits, so indexing stops beyond
  // that range while packets are still written.
  while (IndexEntries.size() < MaxIndexEntries && BytesWritten <= UINT32_MAX &&
         (NextIndexTime <= PlayTime || NextIndexTime < end)) {
    IndexEntries.push_back(static_cast<uint32_t>(BytesWritten));
    NextIndexTime += IndexInterval;
  }
}

bool WMA_Writer::WritePacket(uint8_t* bytes, int length, double duration, double start, bool damaged) {
  if (!OutputFile || !OutputFile->IsOpen || bytes == nullptr || length <= 0) return false;
  // If PlayTime is 5000 and the packet starts at 2000, TimeShift becomes -3000; subtracting it
  // moves the packet to 5000.
  if (RebaseNext) {
    // The first packet of a FILE in this output begins where the output's audio has got
    // to; every later one keeps its distance from it.
    TimeShift = std::llround(start) - std::llround(PlayTime);
    RebaseNext = false;
  }
  // A damaged packet is copied as it is; a shift of 0 moves nothing.
  if (!damaged && TimeShift != 0) ShiftPacketTimes(bytes, static_cast<size_t>(length), TimeShift);
  if (duration < 0) duration = 0;
  // Must run before PlayTime and BytesWritten move on, since it reads them as this packet's own
  // start and offset.
  UpdateIndex(duration);
  if (!WriteBytes(bytes, static_cast<size_t>(length))) return false;
  PlayTime += duration;
  BytesWritten += static_cast<uint64_t>(length);
  ++PacketsWritten;
  return true;
}

bool WMA_Writer::FinishTrack() {
  if (!OutputFile || !OutputFile->IsOpen || NewFileProperties.size() != static_cast<size_t>(FilePropertiesSize)) {
    return false;
  }
  const size_t entries = IndexEntries.size();
  // Three entries make 50 + 12 = 62 bytes. The head's last 8 bytes stay zero: they are the block's
  // base, to which the entries' offsets are added.
  std::vector<uint8_t> index(static_cast<size_t>(IndexHeadSize) + 4 * entries, 0);
  uint8_t* x = index.data();
  PutGuid(x, WMA_Guids::Index);
  PutLE(x + 16, index.size(), 8);
  PutLE(x + 24, IndexInterval, 4);
  PutLE(x + 28, 1, 2);   // specifiers
  PutLE(x + 30, 1, 4);   // blocks
  PutLE(x + 34, 1, 2);   // stream number
  PutLE(x + 36, 3, 2);   // nearest past cleanpoint
  PutLE(x + 38, entries, 4);
  for (size_t i = 0; i < entries; ++i) PutLE(x + IndexHeadSize + 4 * i, IndexEntries[i], 4);
  bool ok = WriteBytes(index.data(), index.size());

  const uint64_t preroll = FilePreroll();
  uint8_t* f = NewFileProperties.data();
  // Read after the index is written and before any seek back, so that the size covers the whole
  // file.
  PutLE(f + 40, static_cast<uint64_t>(OutputFile->Tell()), 8);
  PutLE(f + 56, PacketsWritten, 8);
  // The play duration includes the preroll and the send duration does not: 10 s of packets with a
  // preroll of 3000 ms give 130,000,000 and 100,000,000 ticks.
  PutLE(f + 64, MsToTicks(PlayTime) + preroll * 10000, 8);
  PutLE(f + 72, MsToTicks(PlayTime), 8);
  PutLE(NewDataHead.data() + 16, DataHeadSize + BytesWritten, 8);
  PutLE(NewDataHead.data() + 40, PacketsWritten, 8);
  const int64_t end = OutputFile->Tell();
  ok = ok && OutputFile->Seek(FilePropertiesPosition, 0) && WriteBytes(f, NewFileProperties.size());
  ok = ok && OutputFile->Seek(DataPosition, 0) && WriteBytes(NewDataHead.data(), NewDataHead.size());
  ok = ok && OutputFile->Seek(end, 0);
  return ok;
}
