// OGG_Reader's points of its packet walk, and going on from one in a second reader of the
// same file (see OggReadPoint.h).
#include "audio/ogg/OGG_Reader.h"
#include "audio/ogg/OggState.h"

void OGG_Reader::NoteStreamPage() {
  State->HasPage = true;
  streamPageOffset_ = takenOffset_;
  streamPageNo_ = State->PageNo;
}

OggReadPoint OGG_Reader::PagePoint(long left) const {
  const OggReadState& s = *State;
  OggReadPoint point;
  point.OnPage = true;
  point.Offset = streamPageOffset_;
  point.PageNo = streamPageNo_;
  point.SegmentsLeft = left;
  point.PacketNo = s.Stream.packetno;
  point.Serial = Serial;
  point.PreviousBlockSize = PreviousBlockSize;
  point.ReportedPageNo = s.PageNo;
  point.HasPage = s.HasPage;
  return point;
}

OggReadPoint OGG_Reader::ReadPoint() const {
  if (countedWalk_ && counting_) return CountedPoint();
  const OggReadState& s = *State;
  const long left = s.StreamReady ? s.Stream.lacing_fill - s.Stream.lacing_returned : 0;
  OggReadPoint point = PagePoint(left);
  if (left > 0) {
    point.GapBefore = (s.Stream.lacing_vals[s.Stream.lacing_returned] & 0x400) != 0;
    return point;
  }
  // Nothing of the last page is due: the next page is still to be found, where the page
  // layer's search stands.
  point.OnPage = false;
  point.Offset = SearchOffset();
  point.PageNo = -1;
  point.SegmentsLeft = 0;
  point.ExpectedPageNo = s.StreamReady ? s.Stream.pageno : -1;
  return point;
}

OggReadPoint OGG_Reader::GapPoint() const {
  // NextPacket answers a gap as soon as the page after it is taken in, before any of that
  // page's packets: it stood on that page with the gap and every segment still due.
  const OggReadState& s = *State;
  OggReadPoint point = PagePoint(s.Stream.lacing_fill - s.Stream.lacing_returned + 1);
  point.GapBefore = true;
  --point.PacketNo;  // the gap took a packet number
  return point;
}

bool OGG_Reader::ResumeAt(const OggReadPoint& point) {
  OggReadState& s = *State;
  if (!IsOpen || !HeadersRead || !InputFile || !s.StreamReady) return false;
  if (point.Offset < 0 || point.Offset > InputFile->Size || point.SegmentsLeft < 0) return false;
  if (!InputFile->Seek(point.Offset, 0)) return false;
  ogg_sync_reset(&s.Sync);
  fedEnd_ = point.Offset;
  if (ogg_stream_reset_serialno(&s.Stream, static_cast<int>(point.Serial)) != 0) return false;
  Serial = point.Serial;
  PreviousBlockSize = point.PreviousBlockSize;
  if (point.OnPage) {
    // Taken in out of sequence, the page makes the stream layer report the gap before it
    // again; in sequence, none. Either way, fresh, it drops the end of a packet continued
    // from the page before, which was handed out.
    s.Stream.pageno = point.GapBefore ? static_cast<long>(point.PageNo + 1) : static_cast<long>(point.PageNo);
    if (point.GapBefore && s.Stream.pageno == -1) s.Stream.pageno = 0;
    if (!TakePage(PageReadSize) || takenOffset_ != point.Offset || s.PageNo != point.PageNo ||
        static_cast<uint32_t>(ogg_page_serialno(&s.Page)) != point.Serial || ogg_stream_pagein(&s.Stream, &s.Page) != 0)
      return false;
    NoteStreamPage();
    // The packets of the page that were handed out are passed over.
    const auto left = [&s] { return s.Stream.lacing_fill - s.Stream.lacing_returned; };
    while (left() > point.SegmentsLeft) {
      ogg_packet op{};
      if (ogg_stream_packetout(&s.Stream, &op) != 1) return false;
    }
    if (left() != point.SegmentsLeft) return false;
  } else {
    s.Stream.pageno = point.ExpectedPageNo;
    streamPageOffset_ = streamPageNo_ = -1;
  }
  s.Stream.packetno = point.PacketNo;
  s.PageNo = point.ReportedPageNo;
  s.HasPage = point.HasPage;
  return true;
}
