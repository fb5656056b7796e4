// OGG_Reader's scan: the packets counted from the pages' segment tables (OggPageCount),
// after those the header reads left in the stream layer, with the pages searched on threads
// beside the walk in a long file.
#include "audio/Audio_ThreadBudget.h"
#include "audio/ogg/OGG_Reader.h"

int OGG_Reader::WalkPageThreads() const {
  // The walking thread counts its pages' packets meanwhile.
  return audiothreads::ScanSearchThreads(PageThreads);
}

void OGG_Reader::BeginPageSearch(int threads) {
  if (InputFile) pages_.BeginSearch(threads, PageStretchBytes);
}

int64_t OGG_Reader::ProgressPosition() const {
  const int64_t searched = pages_.SearchAt();
  return searched >= 0 ? searched : Audio_Reader::ProgressPosition();
}

bool OGG_Reader::NextScanPage() {
  for (;;) {
    if (!pages_.Take(ScanReadSize)) return false;
    // The pages ReadPage would give the stream layer: of this stream, version 0.
    const OggPage& page = pages_.Page();
    if (page.Serial() == Serial && page.Version() == 0) {
      hasPage_ = true;
      return true;
    }
  }
}

const OggCountedPacket* OGG_Reader::NextCountedPage() {
  if (!streamReady_) return nullptr;
  if (!counting_) {
    // What the header reads left in the stream layer (packets after the setup header on its
    // page, a packet begun on it) comes first; the walk over the pages goes on from there.
    OggPacket op;
    const OggPacketStream::Out answer = stream_.PacketOut(op);
    if (answer == OggPacketStream::Out::Gap) {
      held_ = OggCountedPacket{true, -1, false, -1, stream_.PacketNo() - 1};
      return &held_;
    }
    if (answer == OggPacketStream::Out::Packet) {
      held_ = OggCountedPacket{false, op.Bytes > 0 ? op.Data[0] : -1, op.EndOfStream, op.GranulePos, op.PacketNo};
      return &held_;
    }
    ResumePageCount();
  }
  for (;;) {
    const std::span<const OggCountedPacket> page = pageCount_.Packets();
    if (countedNext_ < page.size()) return &page[countedNext_++];
    // As NextPacket: a packet that never ends would gather the rest of the file.
    if (pageCount_.PartialBytes() > MaxPacketBytes || !NextScanPage()) return nullptr;
    const OggPage& taken = pages_.Page();
    pageCount_.Add(taken.Header, taken.Body, taken.SegmentBytes);
    countedNext_ = 0;
  }
}

void OGG_Reader::ResumePageCount() {
  pageCount_.Resume(stream_.ExpectedPageNo(), stream_.PacketNo(), stream_.PendingBytes(), stream_.PendingFirstByte(),
                    stream_.PendingEnds());
  counting_ = true;
  countedNext_ = 0;
}

bool OGG_Reader::Scan(bool) {
  if (!IsOpen || Scanned) return !SyncErrors.empty();
  ResetProgress();
  BeginPageSearch(WalkPageThreads());
  struct SearchEnd {
    OGG_Reader& Reader;
    ~SearchEnd() { Reader.EndPageSearch(); }
  } searchEnd{*this};
  TotalSamples = 0;
  counting_ = false;
  int64_t lastPacket = -1;
  int64_t lastSamples = 0;
  int64_t linkSamples = 0;    // of the link being read, until its end
  int64_t playedSamples = 0;  // of the links ended, as players play them
  // The number of the packet read last.
  int64_t packetNo = HeaderPackets[SetupHeader].PacketNo;
  for (;;) {
    const OggCountedPacket* got = NextCounted();
    // Counted here, without the virtual call per packet; no Ogg reader reports otherwise.
    if (TickProgress()) ReportProgress(false);
    if (!got || got->Hole) {
      SyncErrors.push_back(OggSyncError{!got, PageNumber(), packetNo, TotalSamples});
      if (!got) break;
      continue;
    }
    const OggCountedPacket& packet = *got;
    packetNo = packet.PacketNo;
    if (lastPacket < packet.PacketNo) {
      const int block = packet.FirstByte < 0 ? 0 : blockOfFirstByte_[static_cast<size_t>(packet.FirstByte)];
      lastSamples = block == 0 ? 0 : OverlapSamples(block, PreviousBlockSize);
      TotalSamples += lastSamples;
      linkSamples += lastSamples;
      lastPacket = packet.PacketNo;
    }
    if (packet.GranulePos >= 0) FinalGranule = packet.GranulePos;
    if (packet.EndOfStream) {
      // The last granule position cuts the end of the last packet's decode: players stop
      // there, and so does the last track cut from the link.
      OggPacket last;
      last.GranulePos = packet.GranulePos;
      playedSamples += linkSamples - EndTrim(last, linkSamples, lastSamples);
      linkSamples = 0;
      // A chained file goes on with the next link when it is this stream again.
      if (!NextLink()) break;
      counting_ = false;
      lastPacket = -1;
    }
  }
  Duration = static_cast<double>(playedSamples + linkSamples) * 1000.0 / static_cast<double>(SampleRate());
  Scanned = true;
  StepProgress(true);
  return !SyncErrors.empty();
}

