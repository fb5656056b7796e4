#pragma once
// Opens an Ogg Vorbis file without decoding it: the pages come from our page layer
// (OggPageReader, checksums checked), the packets from our stream layer (OggPacketStream),
// the three header packets are checked by libvorbis and kept for the writer, the comment
// header becomes a Vorbis_Tags. A scan walks the audio packets, counts their samples from
// their block sizes and records every hole in the stream; the report prints the results.
// The scan walks pages: the packets' first bytes and the granule positions are read from
// them in place, as the packets would give them (OggPageCount). In a long file the pages
// are searched on threads beside the walking one (OggPageSource), for the scan and for a
// split's walk that only marks where the tracks begin.
//
// Only the logical stream of the first page is read; pages of other streams (a second
// stream of a multiplexed file) are passed over. After the packet that carries the
// end-of-stream mark, a chained file goes on with its next link when that link's
// identification and setup headers are the first link's (as in a track of ours that ran
// on into the next FILE); the walk ends at any other link.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "audio/Audio_Reader.h"
#include "audio/ogg/OggPacket.h"
#include "audio/ogg/OggPacketStream.h"
#include "audio/ogg/OggPageCount.h"
#include "audio/ogg/OggPageReader.h"
#include "audio/ogg/OggReadPoint.h"
#include "audio/ogg/OggSyncError.h"
#include "baselib/tags/Vorbis_Tags.h"

struct OggReadState;

class OGG_Reader : public virtual Audio_Reader {
public:
  static constexpr int BufferSize = 65536;
  static constexpr uint32_t ProgressEveryPackets = 100;
  // Bytes the page layer reads at a time, and for the scan, which reads the whole file;
  // both are larger than the file's window, so that they are read straight into the page
  // layer's buffer, and small enough to stay in the core's cache for the checksums that
  // follow (a scan that read 1 MiB at a time took its pages' bytes from farther away).
  static constexpr int PageReadSize = 1 << 18;
  static constexpr int ScanReadSize = 1 << 18;
  // Bytes a packet may gather before it is taken as damage; Vorbis packets, the setup
  // header included, stay far below it.
  static constexpr long MaxPacketBytes = 16L << 20;
  enum HeaderIndex { IdentificationHeader = 0, CommentHeader = 1, SetupHeader = 2 };

  OGG_Reader(FileIOMode readMode, int readBufferSize);
  ~OGG_Reader() override;

  // The comment header's fields, or an empty record when it holds nothing.
  ANY_Tags GetTags() override;
  bool Open(const std::u16string& path) override;
  void Close() override;
  double GetDuration() override { return Duration; }
  // The walk over the pages, once per Open (quick changes nothing): true when a hole or an
  // early end was met. It counts what a walk over the packets would.
  bool Scan(bool quick) override;
  bool PrintInfo(TextLine* out, bool checkErrors) override;
  // Rate and channels; the identification and setup headers as the details, so that a
  // track goes on into the next FILE only when both are byte for byte the same there.
  Audio_StreamParameters GetStreamParameters() const override;

  // The next packet of the stream; false when the file has no more. With hole given, a gap
  // in the stream (a lost or damaged page) is answered by true with *hole set, and packet
  // keeps what it held.
  bool NextPacket(OggPacket& packet, bool* hole);
  // Samples the packet adds to the decoded stream: 0 for the first audio packet after the
  // headers and for anything that is not an audio packet, else a quarter of the previous
  // audio packet's block size plus a quarter of its own. Counts the packet as read.
  // Inline: the packet walk asks it of every packet.
  int PacketSamples(const OggPacket& packet) {
    const int size = BlockSize(packet);
    return size == 0 ? 0 : OverlapSamples(size, PreviousBlockSize);
  }
  // Samples an audio packet of size `block` adds after one of size `previous` (0 before the
  // first): Vorbis windows overlap by half, so a quarter of each. previous becomes block.
  static int OverlapSamples(int block, int& previous) {
    const int samples = previous > 0 ? previous / 4 + block / 4 : 0;
    previous = block;
    return samples;
  }
  // The packet's block size, or 0 when it is not an audio packet of this stream.
  int BlockSize(const OggPacket& packet) const {
    if (!HeadersRead || !packet.Data || packet.Bytes <= 0) return 0;
    return blockOfFirstByte_[packet.Data[0]];
  }
  // The Vorbis header type of a packet (1, 3, 5), or -1.
  static int HeaderType(const OggPacket& packet);
  // After a link's end-of-stream packet: reads the next link's headers and goes on with
  // its packets when it is this stream again (the same identification and setup headers).
  // False at the end of the file, or at a link of another stream, which is not read.
  bool NextLink();
  // Where NextPacket stands now, for another reader of this file to go on from (ResumeAt).
  OggReadPoint ReadPoint() const;
  // Where it stood before the gap it answered last, while no packet after the gap is read:
  // going on from there answers the same gap again.
  OggReadPoint GapPoint() const;
  // Goes on from a point of another reader of the same file, after Open: NextPacket then
  // gives what that reader's gave. False (the walk left undefined) when the file does not
  // hold there what the point says.
  bool ResumeAt(const OggReadPoint& point);
  // Samples the end-of-stream packet `last` of a link cuts from the link's decode: the
  // link's samples (linkSamples) past its granule position, at most the last packet's own.
  static int64_t EndTrim(const OggPacket& last, int64_t linkSamples, int64_t lastSamples);

  uint32_t SampleRate() const;
  int Channels() const;
  int VorbisVersion() const;
  // Bit rates of the identification header (bits per second; 0 or less when not set).
  long BitrateLower() const;
  long BitrateNominal() const;
  long BitrateUpper() const;
  uint32_t SourceSerial() const { return Serial; }
  // Page number of the page read last, -1 before the first; at the end of a file cut off in
  // a page, that page's.
  int64_t PageNumber() const;

  // Threads beside the walking one that search the pages of a long walk (the scan's, and a
  // split's walk for its marks): 0 follows the cores, less than 0 leaves the search to the
  // walking thread. The stretches they search are PageStretchBytes long.
  int PageThreads = 0;
  int64_t PageStretchBytes = OggPageSource::StretchBytes;

  bool HeadersRead = false;
  bool Scanned = false;
  int64_t TotalSamples = 0;     // counted by the scan: all that the packets decode to
  int64_t FinalGranule = -1;    // the last granule position met (of the last link read)
  double Duration = 0.0;        // milliseconds that players play: TotalSamples less the end trim
  Vorbis_Tags Tags;
  std::array<OggPacketCopy, 3> HeaderPackets;
  std::vector<OggSyncError> SyncErrors;

protected:
  void Reset();
  void Release();
  // The next page of this stream into the stream layer; false at the end of the file.
  bool ReadPage();
  // The scan's next packet or hole, first those the stream layer holds, then from the
  // pages; null at the end of the file or at a packet that would gather more than
  // MaxPacketBytes. It stays valid until the next call.
  const OggCountedPacket* NextCounted() {
    const std::span<const OggCountedPacket> page = pageCount_.Packets();
    if (counting_ && countedNext_ < page.size()) return &page[countedNext_++];
    return NextCountedPage();
  }
  // Goes on counting from the stream layer's state, which must hold no whole packet.
  void ResumePageCount();
  // The counted walk's point, and its end there: the stream layer is put where the count
  // stood (from a page search begun again there when `searchOn` and one runs now).
  OggReadPoint CountedPoint() const;
  bool StopCounting(bool searchOn);
  // NextCounted past the packets of the page counted last.
  const OggCountedPacket* NextCountedPage();
  // From here until EndCountedWalk, NextWalkPacket tells the packets from the pages'
  // segment tables as the scan does (OggPageCount), while the stream layer is left behind;
  // ReadPoint tells where the count stands.
  void BeginCountedWalk();
  // The stream layer stands where the count stood.
  void EndCountedWalk();
  enum class WalkStep {
    Counted,   // the packet is the next one
    Gathered,  // the next one is to be taken with NextPacket: the stream layer holds it, or
               // it is one the count leaves to that layer (a gap, a stream's end, the file's
               // end, a packet too long), and the layer was put where the count stood
    Failed,    // the stream layer could not be put there
  };
  WalkStep NextWalkPacket(const OggCountedPacket*& packet) {
    // Inline while the page counted last has packets: the walk asks for every one.
    if (countedWalk_ && counting_) {
      const std::span<const OggCountedPacket> page = pageCount_.Packets();
      if (countedNext_ < page.size() && !page[countedNext_].Hole && !page[countedNext_].EndOfStream) {
        HandOut(page[countedNext_++]);
        packet = &page[countedNext_ - 1];
        return WalkStep::Counted;
      }
    }
    return NextWalkPacketOn(packet);
  }
  // NextWalkPacket past the packets of the page counted last, or where the count begins or
  // ends.
  WalkStep NextWalkPacketOn(const OggCountedPacket*& packet);
  // Notes a counted packet as handed out: where the stream layer would stand after it.
  void HandOut(const OggCountedPacket& packet) {
    if (!latestHanded_) {
      countPage_ = countLatest_;
      latestHanded_ = true;
    }
    countHanded_ = true;
    countLeft_ = packet.SegmentsLeft;
    countNextPacket_ = packet.PacketNo + 1;
  }
  // Samples a counted packet adds, as PacketSamples for the same packet.
  int CountedSamples(const OggCountedPacket& packet) {
    const int size = HeadersRead && packet.FirstByte >= 0 ? blockOfFirstByte_[static_cast<size_t>(packet.FirstByte)] : 0;
    return size == 0 ? 0 : OverlapSamples(size, PreviousBlockSize);
  }

  // From here until EndPageSearch the pages are searched on `threads` threads beside this
  // one (see OggPageReader::BeginSearch); what is read stays as one search would read it.
  void BeginPageSearch(int threads);
  void EndPageSearch() { pages_.EndSearch(); }
  // The search threads a walk of the whole file takes by PageThreads.
  int WalkPageThreads() const;
  int64_t ProgressPosition() const override;
  // The next page of this stream into the page layer's current page, for the scan.
  bool NextScanPage();
  // The next packet, when it is header i (0 identification, 1 comment, 2 setup) in place.
  bool NextHeader(int i, OggPacket& packet);
  bool ReadHeaders();
  // Notes the page just taken in by the stream layer as the one the next packets come from.
  void NoteStreamPage();
  // The point on the stream layer's last page with `left` of its segments still due.
  OggReadPoint PagePoint(long left) const;
  // ResumeAt for a point on a page: that page taken in again, its packets handed out passed over.
  bool ResumeOnPage(const OggReadPoint& point);
  void CommentsToTags();

private:
  std::unique_ptr<OggReadState> State;  // libvorbis's view of the headers
  OggPageReader pages_;
  OggPacketStream stream_;
  bool streamReady_ = false;  // the stream layer has taken the serial number of the first page
  bool hasPage_ = false;      // a page of the stream was read
  // An audio packet's block size follows from its first byte alone (its type bit and mode
  // number, at most seven bits); every link read has the same setup header. Filled once
  // the headers are read.
  std::array<int, 256> blockOfFirstByte_{};
  uint32_t Serial = 0;
  int PreviousBlockSize = 0;
  // The page the stream layer took in last (its offset and number), for ReadPoint.
  int64_t streamPageOffset_ = -1;
  int64_t streamPageNo_ = -1;
  // The scan's pages: counting_ once the stream layer's packets are taken, countedNext_ in
  // the list.
  OggPageCount pageCount_;
  bool counting_ = false;
  size_t countedNext_ = 0;
  OggCountedPacket held_;  // one that the stream layer held, as NextCounted gives it
  // The counted walk: on, and (while counting_) where it stands: the point where the count
  // began, and after a packet handed out, that packet's page and what the stream layer would
  // hold.
  struct CountedPage {
    int64_t Offset = 0;
    int64_t End = 0;
    int64_t No = -1;
  };
  bool countedWalk_ = false;
  OggReadPoint countStart_;
  bool countHanded_ = false;
  CountedPage countLatest_;     // the page added last
  bool latestHanded_ = false;   // a packet of it was handed out
  CountedPage countPage_;       // the page of the packet handed out last
  int countLeft_ = 0;
  int64_t countNextPacket_ = 0;
};
