// OGG_Reader's counted walk: the packets told from the pages' segment tables (OggPageCount),
// for a walk that only counts samples and marks points, and the stream layer put back where
// the count stands whenever a packet must come through it.
#include "audio/ogg/OGG_Reader.h"

void OGG_Reader::BeginCountedWalk() {
  countedWalk_ = HeadersRead && streamReady_;
  counting_ = false;
}

void OGG_Reader::EndCountedWalk() {
  if (countedWalk_ && counting_) StopCounting(false);
  countedWalk_ = false;
}

OGG_Reader::WalkStep OGG_Reader::NextWalkPacketOn(const OggCountedPacket*& packet) {
  if (!countedWalk_) return WalkStep::Gathered;
  if (!counting_) {
    // The count goes on from the stream layer only where it holds no whole packet and no gap
    // to tell.
    if (stream_.HoldsWhole() || stream_.HoldsGap()) return WalkStep::Gathered;
    countStart_ = ReadPoint();
    countHanded_ = false;
    ResumePageCount();
  }
  for (;;) {
    const std::span<const OggCountedPacket> page = pageCount_.Packets();
    if (countedNext_ < page.size()) {
      const OggCountedPacket& next = page[countedNext_];
      // A gap and a stream's end are read through the stream layer, where the walk deals with
      // them.
      if (next.Hole || next.EndOfStream) return StopCounting(true) ? WalkStep::Gathered : WalkStep::Failed;
      ++countedNext_;
      HandOut(next);
      packet = &next;
      return WalkStep::Counted;
    }
    if (pageCount_.PartialBytes() > MaxPacketBytes || !NextScanPage())
      return StopCounting(true) ? WalkStep::Gathered : WalkStep::Failed;
    const OggPage& taken = pages_.Page();
    pageCount_.Add(taken.Header, taken.Body, taken.SegmentBytes);
    countedNext_ = 0;
    countLatest_ = CountedPage{taken.Offset, taken.Offset + taken.Bytes(), taken.Number()};
    latestHanded_ = false;
  }
}

OggReadPoint OGG_Reader::CountedPoint() const {
  if (!countHanded_) return countStart_;
  // As the stream layer would stand after the packet: its page taken in last, the page's
  // segments after the packet still held, or none and the next page still to be found.
  OggReadPoint point;
  point.PacketNo = countNextPacket_;
  point.Serial = Serial;
  point.PreviousBlockSize = PreviousBlockSize;
  point.ReportedPageNo = countPage_.No;
  point.HasPage = true;
  if (countLeft_ > 0) {
    point.OnPage = true;
    point.Offset = countPage_.Offset;
    point.PageNo = countPage_.No;
    point.SegmentsLeft = countLeft_;
  } else {
    point.Offset = countPage_.End;
    point.ExpectedPageNo = static_cast<long>(countPage_.No + 1);
  }
  return point;
}

bool OGG_Reader::StopCounting(bool searchOn) {
  const OggReadPoint at = CountedPoint();
  counting_ = false;
  const int threads = searchOn ? pages_.SearchThreads() : 0;
  EndPageSearch();
  if (!ResumeAt(at)) {
    // The file no longer holds what the count read (it changed since): nothing more is
    // read from it, so that the walk ends there as cut short.
    stream_.Reset();
    pages_.Break();
    return false;
  }
  if (threads > 0) BeginPageSearch(threads);
  return true;
}
