// OGG_Reader's counted walk: the packets told from the pages' segment tables (OggPageCount),
// for a walk that only counts samples and marks points, and libogg's stream layer put back
// where the count stands whenever a packet must come through it.
#include "audio/ogg/OGG_Reader.h"
#include "audio/ogg/OggState.h"

void OGG_Reader::BeginCountedWalk() {
  countedWalk_ = HeadersRead && State->StreamReady;
  counting_ = false;
}

void OGG_Reader::EndCountedWalk() {
  if (countedWalk_ && counting_) StopCounting(false);
  countedWalk_ = false;
}

OGG_Reader::WalkStep OGG_Reader::NextWalkPacketOn(const OggCountedPacket*& packet) {
  if (!countedWalk_) return WalkStep::Gathered;
  OggReadState& s = *State;
  if (!counting_) {
    // The count goes on from libogg only where it holds no whole packet and no gap to tell.
    const ogg_stream_state& st = s.Stream;
    if (st.lacing_packet > st.lacing_returned) return WalkStep::Gathered;
    for (long i = st.lacing_returned; i < st.lacing_fill; ++i)
      if ((st.lacing_vals[i] & 0x400) != 0) return WalkStep::Gathered;
    countStart_ = ReadPoint();
    countHanded_ = false;
    ResumePageCount();
  }
  for (;;) {
    const std::span<const OggCountedPacket> page = pageCount_.Packets();
    if (countedNext_ < page.size()) {
      const OggCountedPacket& next = page[countedNext_];
      // A gap and a stream's end are read through libogg, where the walk deals with them.
      if (next.Hole || next.EndOfStream) return StopCounting(true) ? WalkStep::Gathered : WalkStep::Failed;
      ++countedNext_;
      HandOut(next);
      packet = &next;
      return WalkStep::Counted;
    }
    if (pageCount_.PartialBytes() > MaxPacketBytes || !NextScanPage())
      return StopCounting(true) ? WalkStep::Gathered : WalkStep::Failed;
    pageCount_.Add(s.Page.header, s.Page.body, PageSegmentBytes());
    countedNext_ = 0;
    countLatest_ = CountedPage{takenOffset_, takenOffset_ + s.Page.header_len + s.Page.body_len, s.PageNo};
    latestHanded_ = false;
  }
}

OggReadPoint OGG_Reader::CountedPoint() const {
  if (!countHanded_) return countStart_;
  // As libogg's stream layer would stand after the packet: its page taken in last, the page's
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
  const bool searching = searchOn && pageSearch_;
  EndPageSearch();
  if (!ResumeAt(at)) {
    // The file no longer holds what the count read (it changed since): nothing more is
    // read from it, so that the walk ends there as cut short.
    ogg_stream_reset(&State->Stream);
    readingBroken_ = true;
    return false;
  }
  if (searching) BeginPageSearch(searchThreads_);
  return true;
}
