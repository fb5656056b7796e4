#pragma once
// Where an Ogg reader's packet walk stands between two packets, in terms a second reader of
// the same file can go on from: a byte offset and the few counters of the stream layer
// that the pages do not repeat. The stream layer never holds more than the page it took in
// last (it takes a page only when no whole packet is left), so the next packet either begins
// on that page, after packets already handed out, or on a page still to be found.
#include <cstdint>

struct OggReadPoint {
  // OnPage: Offset is the page the next packet begins on; it is taken in again and its first
  // packets passed over, up to SegmentsLeft of its segments (a gap to report counts as one).
  // Otherwise the search for the next page goes on at Offset.
  bool OnPage = false;
  int64_t Offset = 0;
  int64_t PageNo = -1;        // OnPage: that page's number
  bool GapBefore = false;     // OnPage: the gap before that page is still to be handed out
  long SegmentsLeft = 0;      // OnPage
  long ExpectedPageNo = -1;   // otherwise: the page number the stream layer takes in sequence
  int64_t PacketNo = 0;       // the next packet's number
  uint32_t Serial = 0;        // of the link being read
  int PreviousBlockSize = 0;  // of the last audio packet counted
  // What PageNumber() tells.
  int64_t ReportedPageNo = -1;
  bool HasPage = false;
};
