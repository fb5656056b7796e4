// OGG_Reader's points of its packet walk, and going on from one in a second reader of the
// same file (see OggReadPoint.h).
#include "audio/ogg/OGG_Reader.h"

void OGG_Reader::NoteStreamPage() {
  hasPage_ = true;
  streamPageOffset_ = pages_.Page().Offset;
  streamPageNo_ = pages_.PageNo();
}

OggReadPoint OGG_Reader::PagePoint(long left) const {
  OggReadPoint point;
  point.OnPage = true;
  point.Offset = streamPageOffset_;
  point.PageNo = streamPageNo_;
  point.SegmentsLeft = left;
  point.PacketNo = stream_.PacketNo();
  point.Serial = Serial;
  point.PreviousBlockSize = PreviousBlockSize;
  point.ReportedPageNo = pages_.PageNo();
  point.HasPage = hasPage_;
  return point;
}

OggReadPoint OGG_Reader::ReadPoint() const {
  if (countedWalk_ && counting_) return CountedPoint();
  const long left = streamReady_ ? stream_.SegmentsLeft() : 0;
  OggReadPoint point = PagePoint(left);
  if (left > 0) {
    point.GapBefore = stream_.GapNext();
    return point;
  }
  // Nothing of the last page is due: the next page is still to be found, where the page
  // layer's search stands.
  point.OnPage = false;
  point.Offset = pages_.SearchOffset();
  point.PageNo = -1;
  point.SegmentsLeft = 0;
  point.ExpectedPageNo = streamReady_ ? stream_.ExpectedPageNo() : -1;
  return point;
}

OggReadPoint OGG_Reader::GapPoint() const {
  // NextPacket answers a gap as soon as the page after it is taken in, before any of that
  // page's packets: it stood on that page with the gap and every segment still due.
  OggReadPoint point = PagePoint(stream_.SegmentsLeft() + 1);
  point.GapBefore = true;
  --point.PacketNo;  // the gap took a packet number
  return point;
}

bool OGG_Reader::ResumeAt(const OggReadPoint& point) {
  if (!IsOpen || !HeadersRead || !InputFile || !streamReady_) return false;
  if (point.Offset < 0 || point.Offset > InputFile->Size || point.SegmentsLeft < 0) return false;
  if (!pages_.Restart(point.Offset)) return false;
  stream_.Reset(point.Serial);
  Serial = point.Serial;
  PreviousBlockSize = point.PreviousBlockSize;
  if (point.OnPage) {
    if (!ResumeOnPage(point)) return false;
  } else {
    stream_.SetExpectedPageNo(point.ExpectedPageNo);
    streamPageOffset_ = streamPageNo_ = -1;
  }
  stream_.SetPacketNo(point.PacketNo);
  pages_.SetPageNo(point.ReportedPageNo);
  hasPage_ = point.HasPage;
  return true;
}

bool OGG_Reader::ResumeOnPage(const OggReadPoint& point) {
  // Taken in out of sequence, the page makes the stream layer report the gap before it
  // again; in sequence, none. Either way, fresh, it drops the end of a packet continued
  // from the page before, which was handed out.
  int64_t expected = point.GapBefore ? point.PageNo + 1 : point.PageNo;
  if (point.GapBefore && expected == -1) expected = 0;
  stream_.SetExpectedPageNo(expected);
  if (!pages_.Take(PageReadSize)) return false;
  const OggPage& page = pages_.Page();
  if (page.Offset != point.Offset || page.Number() != point.PageNo || page.Serial() != point.Serial ||
      !stream_.PageIn(page))
    return false;
  NoteStreamPage();
  // The packets of the page that were handed out are passed over.
  OggPacket passed;
  while (stream_.SegmentsLeft() > point.SegmentsLeft)
    if (stream_.PacketOut(passed) != OggPacketStream::Out::Packet) return false;
  return stream_.SegmentsLeft() == point.SegmentsLeft;
}
