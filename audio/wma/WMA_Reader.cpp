/*
 * Opens a one-stream ASF file and walks its data packets, giving each a start and a length in
 * milliseconds. Open reads the header objects, then the data object's head, which fixes the packet
 * size and allots the run buffer, then the tags, and ends with SeekData. ReadPacket hands out the
 * packet that ReadAhead prepared and prepares the one after it, whose times help to decide how
 * long the current one lasts. FillRun supplies both from the file, many packets at a time. Scan
 * and the callers of ReadPacket share one position, which SeekData puts back to the start.
 */
#include "audio/wma/WMA_Reader.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#include "audio/Audio_Refusal.h"
#include "audio/wma/WMA_Guids.h"
#include "audio/wma/WMA_StreamKind.h"
#include "baselib/tags/LittleEndian.h"

namespace {

bool IsGuid(const uint8_t* at, const WMA_Guids::Guid& guid) { return std::memcmp(at, guid.data(), guid.size()) == 0; }

// Stream Properties: stream type, error correction type, time offset, the two data
// lengths, the flags, then the wave format.
constexpr size_t StreamTypeAt = 24;
constexpr size_t TypeDataLengthAt = 64;
constexpr size_t ErrorDataLengthAt = 68;
constexpr size_t StreamFlagsAt = 72;
constexpr size_t WaveFormatAt = 78;
constexpr size_t WaveFormatMinSize = 16;
// File Properties: the play duration, in 100-nanosecond units, the preroll included.
constexpr size_t PlayDurationAt = 64;

}  // namespace

WMA_Reader::WMA_Reader(FileIOMode readMode, int readBufferSize) : Audio_Reader(readMode, readBufferSize) {
  ProgressStep = 800;
  Reset();
}

WMA_Reader::~WMA_Reader() = default;

void WMA_Reader::Reset() {
  Duration = 0;
  HeaderSize = 0;
  DataStart = 0;
  PacketCount = 0;
  PacketsRead = 0;
  DataSize = 0;
  Remaining = 0;
  PacketSize = 0;
  PacketDuration = 0;
  TagsFound = false;
  ContentDescriptionAt = ExtendedDescriptionAt = -1;
  Scanned = false;
  ScanDamaged = false;
  Truncated = false;
  HasNext = HasCurrent = false;
  RunCapacity = RunPackets = CurrentAt = 0;
  Fetched = Fetchable = 0;
  NextTimes.reset();
  PacketStart = 0;
  PacketDamaged = false;
  DamagedPackets = 0;
  LongestPacket = PreviousDuration = FirstStart = 0;
  Tags.Clear();
  StreamRefusal.clear();
}

void WMA_Reader::Release() {
  Tags.Clear();
  std::vector<uint8_t>().swap(Run);
  std::vector<uint8_t>().swap(FileProperties);
  std::vector<uint8_t>().swap(StreamProperties);
  std::vector<std::vector<uint8_t>>().swap(KeptObjects);
}

void WMA_Reader::Close() {
  Release();
  Reset();
  Audio_Reader::Close();
}

ANY_Tags WMA_Reader::GetTags() {
  if (TagsFound && !Tags.IsEmpty()) return Tags.ToAny();
  return ANY_Tags();
}

bool WMA_Reader::Open(const std::u16string& path) {
  if (!Audio_Reader::Open(path)) return false;
  bool ok = false;
  // Object sizes and the packet size come from the file and decide how much is allocated; an
  // allocation that fails becomes a refusal.
  try {
    ok = ReadHeader() && ReadDataHead();
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) {
    const int64_t leastBytes = HeaderHeadSize + DataHeadSize;
    std::u16string reason = StreamRefusal;
    if (reason.empty())
      reason = ReasonForRefusal(*InputFile, 0, InputFile->Size, false, Audio_FileKind::Asf, leastBytes);
    return Refuse(std::move(reason));
  }
  TagsFound = Tags.ReadAt(InputFile.get(), ContentDescriptionAt, ExtendedDescriptionAt, nullptr);
  if (!SeekData()) return Refuse(DamagedHeadersRefusal(Audio_FileKind::Asf));
  IsOpen = true;
  return true;
}

bool WMA_Reader::ReadHeader() {
  uint32_t count = 0;
  if (!ReadHeaderHead(count)) return false;
  int64_t pos = HeaderHeadSize;
  std::vector<std::vector<uint8_t>> streams;
  for (uint32_t k = 0; k < count && pos < HeaderSize; ++k) {
    int64_t objectSize = 0;
    if (!ReadHeaderObject(pos, streams, objectSize)) return false;
    pos += objectSize;
  }
  return !FileProperties.empty() && TakeStream(std::move(streams));
}

bool WMA_Reader::ReadHeaderHead(uint32_t& count) {
  CBinFileReader& in = *InputFile;
  uint8_t head[HeaderHeadSize];
  if (in.Size < HeaderHeadSize + DataHeadSize || in.Read(head, sizeof head) != static_cast<int>(sizeof head)) {
    return false;
  }
  const uint64_t size = GetLE64(head + 16);
  count = GetLE32(head + 24);
  if (!IsGuid(head, WMA_Guids::Header) || count == 0 || head[28] != 1 || head[29] != 2) return false;
  // The data object's head follows the header.
  if (size < static_cast<uint64_t>(HeaderHeadSize) || size > static_cast<uint64_t>(in.Size - DataHeadSize)) return false;
  HeaderSize = static_cast<int64_t>(size);
  return true;
}

bool WMA_Reader::ReadHeaderObject(int64_t pos, std::vector<std::vector<uint8_t>>& streams, int64_t& objectSize) {
  CBinFileReader& in = *InputFile;
  uint8_t objectHead[ObjectHeadSize];
  if (HeaderSize - pos < ObjectHeadSize || !in.Seek(pos, 0) ||
      in.Read(objectHead, sizeof objectHead) != static_cast<int>(sizeof objectHead)) {
    return false;
  }
  const uint64_t size = GetLE64(objectHead + 16);
  // At least 24 bytes keep the walk moving forward, the rest of the header bounds the object from
  // above, and INT_MAX is there because the length goes to Read as an int.
  if (size < static_cast<uint64_t>(ObjectHeadSize) || size > static_cast<uint64_t>(HeaderSize - pos) ||
      size > static_cast<uint64_t>(INT_MAX)) {
    return false;
  }
  objectSize = static_cast<int64_t>(size);
  const bool isFile = IsGuid(objectHead, WMA_Guids::FileProperties);
  const bool isStream = IsGuid(objectHead, WMA_Guids::StreamProperties);
  // Later code reads fixed offsets of this object without a further check, which the exact size of
  // 104 allows; a second one is refused.
  if (isFile && (size != FilePropertiesSize || !FileProperties.empty())) return false;
  if (isStream && size < static_cast<uint64_t>(StreamPropertiesMinSize)) return false;
  // The writer makes new tag objects and padding of its own.
  const bool isContent = IsGuid(objectHead, WMA_Tags::ContentDescriptionGuid);
  const bool isExtended = IsGuid(objectHead, WMA_Tags::ExtendedContentDescriptionGuid);
  // The first of each is the file's tag, as a reader that searched would find it.
  if (isContent && ContentDescriptionAt < 0) ContentDescriptionAt = pos;
  if (isExtended && ExtendedDescriptionAt < 0) ExtendedDescriptionAt = pos;
  if (isContent || isExtended || IsGuid(objectHead, WMA_Guids::Padding)) return true;
  std::vector<uint8_t> object(static_cast<size_t>(size));
  std::memcpy(object.data(), objectHead, sizeof objectHead);
  const int rest = static_cast<int>(size - ObjectHeadSize);
  if (rest > 0 && in.Read(object.data() + ObjectHeadSize, rest) != rest) return false;
  if (isFile)
    FileProperties = std::move(object);
  else if (isStream)
    streams.push_back(std::move(object));
  else
    KeptObjects.push_back(std::move(object));
  return true;
}

bool WMA_Reader::TakeStream(std::vector<std::vector<uint8_t>> streams) {
  if (streams.empty()) return false;
  std::vector<WMA_StreamKind> kinds;
  for (const std::vector<uint8_t>& stream : streams) kinds.push_back(StreamKindOf(stream));
  StreamRefusal = WmaStreamRefusal(kinds);
  if (!StreamRefusal.empty()) return false;
  StreamProperties = std::move(streams.front());

  // One audio stream, number 1, whose wave format lies inside the object.
  const uint8_t* s = StreamProperties.data();
  // Widened to 64 bits, the sum below cannot wrap even with both lengths near 4 GB. An object of
  // 114 bytes with 28 bytes of format and 8 of error data fits exactly: 78 + 28 + 8 = 114.
  const uint64_t typeData = GetLE32(s + TypeDataLengthAt);
  const uint64_t errorData = GetLE32(s + ErrorDataLengthAt);
  // The low seven bits of the flags are the stream number: flags of 0x8001 still give stream 1,
  // their top bit being the encryption flag that the report shows.
  if (!IsGuid(s + StreamTypeAt, WMA_Guids::AudioMedia) || (GetLE16(s + StreamFlagsAt) & 0x7F) != AudioStream) return false;
  return typeData >= WaveFormatMinSize && WaveFormatAt + typeData + errorData <= StreamProperties.size();
}

bool WMA_Reader::ReadDataHead() {
  CBinFileReader& in = *InputFile;
  uint8_t head[DataHeadSize];
  if (!in.Seek(HeaderSize, 0) || in.Read(head, sizeof head) != static_cast<int>(sizeof head)) return false;
  const uint64_t size = GetLE64(head + 16);
  PacketCount = GetLE64(head + 40);
  if (!IsGuid(head, WMA_Guids::Data) || size < static_cast<uint64_t>(DataHeadSize) || PacketCount == 0 ||
      GetLE16(head + 48) != 0x0101) {
    return false;
  }
  DataStart = HeaderSize + DataHeadSize;
  DataSize = size - DataHeadSize;
  const uint64_t inFile = static_cast<uint64_t>(in.Size - DataStart);
  // The packet size is worked out, not read: 320000 data bytes in 100 packets give 3200, and a
  // remainder is dropped. PacketCount was checked against zero above.
  const uint64_t packetSize = DataSize / PacketCount;
  // At least one whole packet lies in the file.
  if (packetSize < static_cast<uint64_t>(MinPacketSize) || packetSize > inFile || packetSize > INT_MAX) return false;
  PacketSize = static_cast<int>(packetSize);
  Truncated = DataSize > inFile;
  Remaining = static_cast<int64_t>(std::min(DataSize, inFile));
  // Room for the current packet and the next at least.
  RunCapacity = std::max<size_t>(2, RunBytes / static_cast<size_t>(PacketSize));
  Run.assign(RunCapacity * static_cast<size_t>(PacketSize), 0);
  return true;
}

// Puts the walk back before the first packet and drops the run's contents, so bytes that a caller
// changed through Packet() are fetched anew. Truncated and Scan's results are kept.
bool WMA_Reader::SeekData() {
  if (!InputFile || PacketSize <= 0 || !InputFile->Seek(DataStart, 0)) return false;
  Remaining = DataInFile();
  PacketsRead = 0;
  HasNext = HasCurrent = false;
  RunPackets = CurrentAt = 0;
  Fetched = 0;
  // Counts whole packets alone: of 100 packets of 3200 bytes with 200000 bytes in the file, 62 can
  // be fetched and the last 1600 bytes are left.
  Fetchable = std::min<uint64_t>(PacketCount, static_cast<uint64_t>(Remaining) / static_cast<uint64_t>(PacketSize));
  NextTimes.reset();
  PacketDuration = 0;
  PacketStart = 0;
  PacketDamaged = false;
  LongestPacket = PreviousDuration = FirstStart = 0;
  return true;
}

bool WMA_Reader::ReadAhead() {
  HasNext = false;
  NextTimes.reset();
  if (PacketsRead + 1 > PacketCount || Remaining < PacketSize) return false;
  const size_t next = HasCurrent ? CurrentAt + 1 : 0;
  if (next >= RunPackets && !FillRun()) {
    // With nothing remaining, later calls stop at the test above instead of reading again, and
    // Truncated lets DataTruncated report the packets that failed to come.
    Remaining = 0;
    Truncated = true;
    return false;
  }
  Remaining -= PacketSize;
  HasNext = true;
  const size_t size = static_cast<size_t>(PacketSize);
  // The place is worked out again, because FillRun may have moved the current packet to the front
  // and changed CurrentAt.
  NextTimes = ReadPacketTimes(Run.data() + (HasCurrent ? CurrentAt + 1 : 0) * size, size, AudioStream);
  return true;
}

bool WMA_Reader::FillRun() {
  const size_t size = static_cast<size_t>(PacketSize);
  if (HasCurrent) {
    // The current packet must outlive the refill, so it moves to the front before the rest is
    // overwritten; an address taken earlier from Packet() no longer points to it.
    if (CurrentAt > 0) std::memmove(Run.data(), Run.data() + CurrentAt * size, size);
    CurrentAt = 0;
    RunPackets = 1;
  } else {
    RunPackets = 0;
  }
  // The smallest of the free places, the packets not fetched yet and what fits an int length. The
  // inner min keeps the unsigned subtraction from wrapping.
  const uint64_t count = std::min<uint64_t>({RunCapacity - RunPackets, Fetchable - std::min(Fetchable, Fetched),
                                             static_cast<uint64_t>(INT_MAX) / size});
  if (count == 0) return false;
  const int64_t at = DataStart + static_cast<int64_t>(Fetched * size);
  if (InputFile->Tell() != at && !InputFile->Seek(at, 0)) return false;
  const int length = static_cast<int>(count * size);
  const int got = InputFile->Read(Run.data() + RunPackets * size, length);
  // A packet read in part is not counted: 100000 bytes at 3200 give 31 packets, and as Fetched
  // goes up by 31 the next fill starts again at the cut packet.
  const size_t whole = got > 0 ? static_cast<size_t>(got) / size : 0;
  RunPackets += whole;
  Fetched += whole;
  return whole > 0;
}

// A presentation time of 3100 ms with a preroll of 3000 gives 100. The result can be negative, and
// a damaged packet gives nothing.
std::optional<double> WMA_Reader::OwnStart(const std::optional<WMA_PacketTimes>& times) const {
  if (!times || !times->Sound || !times->Presentation) return std::nullopt;
  // A preroll beyond every 32-bit time is nonsense; held there, times keep their precision.
  const uint64_t preroll = std::min<uint64_t>(FilePreroll(), UINT32_MAX);
  return static_cast<double>(*times->Presentation) - static_cast<double>(preroll);
}

// Relies on PacketStart, PacketsRead, PreviousDuration and the packet read ahead being up to date,
// so ReadPacket calls it after setting them.
double WMA_Reader::CurrentDuration(const std::optional<WMA_PacketTimes>& current) const {
  const bool sound = current && current->Sound;
  const bool nextSound = HasNext && NextTimes && NextTimes->Sound;
  // Measured from PacketStart and not from this packet's own time, so the next start lands on the
  // next packet's time. A next time before PacketStart gives 0, which keeps starts from running
  // backwards.
  if (const auto next = OwnStart(NextTimes)) return std::max(0.0, *next - PacketStart);
  // Without the next packet's presentation time: until it is sent.
  if (sound && nextSound) {
    return NextTimes->SendTime > current->SendTime ? static_cast<double>(NextTimes->SendTime - current->SendTime)
                                                   : 0.0;
  }
  if (!OwnStart(current)) return sound ? current->Duration : 0.0;
  // The data object's last packet ends with the play duration, counted from the clock's
  // zero or from the first packet, unless that lies before it or farther than any packet
  // lasts, or than four times its bytes last at the stream's average rate.
  if (!HasNext && PacketsRead == PacketCount) {
    const double play = static_cast<double>(GetLE64(FileProperties.data() + PlayDurationAt)) / 10000.0 -
                        static_cast<double>(std::min<uint64_t>(FilePreroll(), UINT32_MAX));
    const uint32_t rate = StreamAverageBytes();
    // Four times 1000 ms times the packet's share of the byte rate: 3200 bytes at 16000 bytes per
    // second last 200 ms, so the bound is 800 ms.
    const double atRate = rate > 0 ? 4000.0 * PacketSize / rate : 0.0;
    const double limit = std::max({LongestPacket, static_cast<double>(current->Duration), atRate});
    // With play at 10000 and this packet starting at 10400, the first end lies before it; a first
    // packet at 500 makes the second end 10500, and so 100 ms.
    for (const double end : {play, FirstStart + play}) {
      if (end > PacketStart && end - PacketStart <= limit) return end - PacketStart;
    }
  }
  // Before damage or the end of a file cut short, a packet lasts as the one before it.
  return PacketsRead > 1 ? PreviousDuration : current->Duration;
}

bool WMA_Reader::ReadPacket() {
  if (!InputFile || !InputFile->IsOpen || PacketSize <= 0) return false;
  if (!HasNext && !ReadAhead()) return false;
  CurrentAt = HasCurrent ? CurrentAt + 1 : 0;
  HasCurrent = true;
  // Copied before ReadAhead replaces NextTimes with those of the packet after.
  const std::optional<WMA_PacketTimes> current = NextTimes;
  const bool first = PacketsRead == 0;
  ++PacketsRead;
  ReadAhead();
  PacketDamaged = !current || !current->Sound;
  // The first packet sets the clock: its own start, else its send time, else 0 when damaged. A
  // later one starts where the one before ended, so PacketDuration must still hold the old length
  // here.
  if (first) {
    const auto own = OwnStart(current);
    PacketStart = own ? *own : !PacketDamaged ? static_cast<double>(current->SendTime) : 0.0;
    FirstStart = PacketStart;
  } else {
    PacketStart += PacketDuration;
  }
  PreviousDuration = PacketDuration;
  PacketDuration = CurrentDuration(current);
  LongestPacket = std::max(LongestPacket, PacketDuration);
  return true;
}

bool WMA_Reader::Scan(bool) {
  if (!IsOpen) return false;
  // The first call walks the file and leaves it at the first packet, ending a walk in progress;
  // later calls return the stored answer and leave the position alone.
  if (Scanned) return ScanDamaged;
  double total = 0;
  uint64_t damaged = 0;
  if (SeekData()) {
    while (ReadPacket()) {
      total += PacketDuration;
      damaged += PacketDamaged;
    }
  }
  Duration = total;
  DamagedPackets = damaged;
  // DataTruncated compares PacketsRead with PacketCount, so it is asked before SeekData sets
  // PacketsRead back to 0.
  ScanDamaged = DataTruncated() || damaged > 0;
  Scanned = true;
  SeekData();
  return ScanDamaged;
}

Audio_StreamParameters WMA_Reader::GetStreamParameters() const {
  Audio_StreamParameters p;
  if (StreamProperties.empty()) return p;
  p.Format = StreamFormatTag();
  p.SampleRate = StreamSampleRate();
  p.Channels = StreamChannels();
  p.BitsPerSample = StreamBitsPerSample();
  p.Details = StreamProperties;
  // Appends the packet size low byte first, 3200 as 80 0C 00 00, so streams that differ in it
  // alone have different Details.
  for (int i = 0; i < 4; ++i) p.Details.push_back(static_cast<uint8_t>(static_cast<uint32_t>(PacketSize) >> (8 * i)));
  return p;
}

uint16_t WMA_Reader::StreamFormatTag() const {
  return StreamProperties.empty() ? 0 : GetLE16(StreamProperties.data() + WaveFormatAt);
}
uint16_t WMA_Reader::StreamChannels() const {
  return StreamProperties.empty() ? 0 : GetLE16(StreamProperties.data() + WaveFormatAt + 2);
}
uint32_t WMA_Reader::StreamSampleRate() const {
  return StreamProperties.empty() ? 0 : GetLE32(StreamProperties.data() + WaveFormatAt + 4);
}
uint32_t WMA_Reader::StreamAverageBytes() const {
  return StreamProperties.empty() ? 0 : GetLE32(StreamProperties.data() + WaveFormatAt + 8);
}
uint16_t WMA_Reader::StreamBlockAlign() const {
  return StreamProperties.empty() ? 0 : GetLE16(StreamProperties.data() + WaveFormatAt + 12);
}
uint16_t WMA_Reader::StreamBitsPerSample() const {
  return StreamProperties.empty() ? 0 : GetLE16(StreamProperties.data() + WaveFormatAt + 14);
}
std::optional<WMA_FrameCoding> WMA_Reader::StreamFrameCoding() const {
  // The codec data follows the 18 bytes of the wave format, as many as its last field says.
  constexpr size_t extraAt = WaveFormatAt + 18;
  // The object may be as short as 94 bytes, but the codec data starts at 96. A stated size beyond
  // the object is cut to what is there.
  if (StreamProperties.size() < extraAt) return std::nullopt;
  const size_t stated = GetLE16(StreamProperties.data() + WaveFormatAt + 16);
  const size_t extra = std::min(stated, StreamProperties.size() - extraAt);
  return SuperframeCoding(StreamFormatTag(), StreamSampleRate(), StreamBlockAlign(), StreamProperties.data() + extraAt,
                          extra);
}
uint64_t WMA_Reader::FilePreroll() const {
  return FileProperties.empty() ? 0 : GetLE64(FileProperties.data() + 80);
}
