#include "audio/ogg/OGG_Reader.h"

#include <algorithm>
#include <cstring>

#include "audio/ogg/OggPageSeek.h"
#include "audio/ogg/OggStreamKind.h"
#include "audio/ogg/OggState.h"
#include "baselib/ByteOrder.h"
#include "baselib/StringHelpers.h"

namespace {

constexpr uint32_t FormatCode = 0x566F7262;  // "Vorb"

OggPacket ToPacket(const ogg_packet& op) {
  return OggPacket{op.packet, op.bytes, op.b_o_s != 0, op.e_o_s != 0, op.granulepos, op.packetno};
}

}  // namespace

OGG_Reader::OGG_Reader(FileIOMode readMode, int readBufferSize)
    : Audio_Reader(readMode, readBufferSize), State(std::make_unique<OggReadState>()) {
  ProgressStep = ProgressEveryPackets;
  Reset();
}

OGG_Reader::~OGG_Reader() { Release(); }

void OGG_Reader::Reset() {
  OggReadState& s = *State;
  ogg_sync_init(&s.Sync);
  s.StreamReady = false;
  s.HasPage = false;
  s.Page = ogg_page{};
  s.PageNo = -1;
  vorbis_info_init(&s.Info);
  vorbis_comment_init(&s.Comment);
  Serial = 0;
  blockOfFirstByte_.fill(0);
  PreviousBlockSize = 0;
  fedEnd_ = takenOffset_ = 0;
  streamPageOffset_ = streamPageNo_ = -1;
  counting_ = false;
  countedWalk_ = false;
  readingBroken_ = false;
  HeadersRead = false;
  Scanned = false;
  TotalSamples = 0;
  FinalGranule = -1;
  Duration = 0.0;
}

void OGG_Reader::Release() {
  OggReadState& s = *State;
  pageSearch_.reset();
  for (OggPacketCopy& header : HeaderPackets) header = OggPacketCopy{};
  SyncErrors.clear();
  Tags.Clear();
  if (s.StreamReady) ogg_stream_clear(&s.Stream);
  s.StreamReady = false;
  ogg_sync_clear(&s.Sync);
  vorbis_comment_clear(&s.Comment);
  vorbis_info_clear(&s.Info);
}

ANY_Tags OGG_Reader::GetTags() { return Tags.IsEmpty() ? Audio_Reader::GetTags() : Tags.ToAny(); }

bool OGG_Reader::Open(const std::u16string& path) {
  if (!Audio_Reader::Open(path)) return false;
  if (!ReadHeaders()) return Refuse(OggRefusal(*InputFile));
  IsOpen = true;
  return true;
}

void OGG_Reader::Close() {
  Release();
  Reset();
  Audio_Reader::Close();
}

bool OGG_Reader::ReadPage() {
  OggReadState& s = *State;
  for (;;) {
    // Bytes skipped to find the next page make the stream layer see the page sequence
    // break, and it reports the hole.
    if (!TakePage(PageReadSize)) return false;
    const uint32_t serial = static_cast<uint32_t>(ogg_page_serialno(&s.Page));
    if (!s.StreamReady) {
      // A file that multiplexes another stream (a video) begins that one too: the audio
      // is the stream whose first page starts a Vorbis identification header.
      const bool otherStart = ogg_page_bos(&s.Page) != 0 && (s.Page.body_len < 7 || s.Page.body[0] != 1 ||
                                                             std::memcmp(s.Page.body + 1, "vorbis", 6) != 0);
      if (otherStart) continue;
      if (ogg_stream_init(&s.Stream, static_cast<int>(serial)) != 0) return false;
      s.StreamReady = true;
      Serial = serial;
    }
    if (serial == Serial && ogg_stream_pagein(&s.Stream, &s.Page) == 0) {
      NoteStreamPage();
      return true;
    }
    // a page of another logical stream
  }
}

bool OGG_Reader::TakePage(int readSize) {
  OggReadState& s = *State;
  if (!InputFile || readingBroken_) return false;
  if (pageSearch_) return TakeSearchedPage();
  // Pages are found in the page layer's buffer, as libogg finds them, with our checksum.
  ogg_sync_state& sync = s.Sync;
  for (;;) {
    unsigned char* at = sync.data + sync.returned;
    const int64_t found = sync.data ? OggPageSeek(at, sync.fill - sync.returned) : 0;
    if (found == 0) {
      if (!FeedSync(readSize)) return false;
      continue;
    }
    // Bytes that are no page are passed over; the bytes held are searched on before more
    // are read, so that a hole in the file's last bytes does not end it.
    sync.returned += static_cast<int>(found < 0 ? -found : found);
    if (found < 0) continue;
    s.Page.header = at;
    s.Page.header_len = 27 + at[26];
    s.Page.body = at + s.Page.header_len;
    s.Page.body_len = static_cast<long>(found) - s.Page.header_len;
    s.PageNo = ogg_page_pageno(&s.Page);
    takenOffset_ = fedEnd_ - (sync.fill - (at - sync.data));
    return true;
  }
}

bool OGG_Reader::FeedSync(int bytes) {
  OggReadState& s = *State;
  char* buffer = ogg_sync_buffer(&s.Sync, bytes);
  if (!buffer) return false;
  const int n = InputFile->Read(buffer, bytes);
  if (n > 0) {
    fedEnd_ += n;
    return ogg_sync_wrote(&s.Sync, n) == 0;
  }
  NoteCutOffPage(s.Sync.data + s.Sync.returned, s.Sync.fill - s.Sync.returned);
  return false;
}

void OGG_Reader::NoteCutOffPage(const uint8_t* rest, int64_t bytes) {
  // A file cut off in a page: that page is where reading stopped.
  if (bytes >= 22 && std::memcmp(rest, "OggS", 4) == 0) State->PageNo = ReadLE32(rest + 18);
}

bool OGG_Reader::NextScanPage() {
  OggReadState& s = *State;
  for (;;) {
    if (!TakePage(ScanReadSize)) return false;
    // The pages ReadPage would give the stream layer: of this stream, version 0.
    if (static_cast<uint32_t>(ogg_page_serialno(&s.Page)) == Serial && ogg_page_version(&s.Page) == 0) {
      s.HasPage = true;
      return true;
    }
  }
}

const OggCountedPacket* OGG_Reader::NextCountedPage() {
  OggReadState& s = *State;
  if (!s.StreamReady) return nullptr;
  if (!counting_) {
    // What the header reads left in libogg (packets after the setup header on its page, a
    // packet begun on it) comes first; the walk over the pages goes on from there.
    ogg_packet op{};
    const int answer = ogg_stream_packetout(&s.Stream, &op);
    if (answer < 0) {
      held_ = OggCountedPacket{true, -1, false, -1, s.Stream.packetno - 1};
      return &held_;
    }
    if (answer > 0) {
      held_ = OggCountedPacket{false, op.bytes > 0 ? op.packet[0] : -1, op.e_o_s != 0, op.granulepos, op.packetno};
      return &held_;
    }
    ResumePageCount();
  }
  for (;;) {
    const std::span<const OggCountedPacket> page = pageCount_.Packets();
    if (countedNext_ < page.size()) return &page[countedNext_++];
    // As NextPacket: a packet that never ends would gather the rest of the file.
    if (pageCount_.PartialBytes() > MaxPacketBytes || !NextScanPage()) return nullptr;
    pageCount_.Add(s.Page.header, s.Page.body, PageSegmentBytes());
    countedNext_ = 0;
  }
}

void OGG_Reader::ResumePageCount() {
  const ogg_stream_state& st = State->Stream;
  const int64_t partial = st.body_fill - st.body_returned;
  bool partialEnds = false;
  for (long i = st.lacing_packet; i < st.lacing_fill; ++i) partialEnds |= (st.lacing_vals[i] & 0x200) != 0;
  pageCount_.Resume(st.pageno, st.packetno, partial, partial > 0 ? st.body_data[st.body_returned] : -1, partialEnds);
  counting_ = true;
  countedNext_ = 0;
}

bool OGG_Reader::NextPacket(OggPacket& packet, bool* hole) {
  OggReadState& s = *State;
  if (hole) *hole = false;
  for (;;) {
    ogg_packet op{};
    const int answer = s.StreamReady ? ogg_stream_packetout(&s.Stream, &op) : 0;
    if (answer == 1) {
      packet = ToPacket(op);
      return true;
    }
    if (answer < 0 && hole) {
      *hole = true;
      return true;
    }
    // A packet that never ends (every lacing value 255) would gather the rest of the file.
    if (answer == 0 && s.Stream.body_fill - s.Stream.body_returned > MaxPacketBytes) return false;
    if (answer == 0 && !ReadPage()) return false;
  }
}

bool OGG_Reader::NextLink() {
  OggReadState& s = *State;
  if (!InputFile || !s.StreamReady || !HeadersRead) return false;
  // The page that begins the next logical stream; pages of other streams before it (what
  // is left of a multiplexed file) are passed over.
  for (;;) {
    if (!TakePage(PageReadSize)) return false;
    if (ogg_page_bos(&s.Page)) break;
  }
  const uint32_t serial = static_cast<uint32_t>(ogg_page_serialno(&s.Page));
  if (ogg_stream_reset_serialno(&s.Stream, static_cast<int>(serial)) != 0) return false;
  Serial = serial;
  if (ogg_stream_pagein(&s.Stream, &s.Page) != 0) return false;
  NoteStreamPage();
  // Its headers: the identification and setup headers must be this stream's, byte for
  // byte, for its packets to decode as the kept headers say; its comments may differ.
  for (int i = 0; i < 3; ++i) {
    OggPacket packet;
    if (!NextHeader(i, packet)) return false;
    if (i == CommentHeader) continue;
    const std::vector<uint8_t>& kept = HeaderPackets[static_cast<size_t>(i)].Bytes;
    if (packet.Bytes != static_cast<long>(kept.size()) || !std::equal(kept.begin(), kept.end(), packet.Data))
      return false;
  }
  PreviousBlockSize = 0;  // the link's first audio packet only primes the decoder
  return true;
}

int OGG_Reader::HeaderType(const OggPacket& packet) {
  if (!packet.Data || packet.Bytes <= 6 || std::memcmp(packet.Data + 1, "vorbis", 6) != 0) return -1;
  return packet.Data[0];
}

bool OGG_Reader::NextHeader(int i, OggPacket& packet) {
  static constexpr int Types[3] = {1, 3, 5};
  bool hole = false;
  if (!NextPacket(packet, &hole) || hole) return false;
  return HeaderType(packet) == Types[i] && !packet.EndOfStream && packet.BeginOfStream == (i == 0);
}

bool OGG_Reader::ReadHeaders() {
  OggReadState& s = *State;
  for (int i = 0; i < 3; ++i) {
    OggPacket packet;
    if (!NextHeader(i, packet)) return false;
    ogg_packet op = ToOggPacket(packet);
    if (vorbis_synthesis_headerin(&s.Info, &s.Comment, &op) != 0) return false;
    HeaderPackets[static_cast<size_t>(i)] = OggPacketCopy::Of(packet);
  }
  if (s.Info.rate <= 0 || s.Info.channels <= 0) return false;
  for (int byte = 0; byte < 256; ++byte) {
    unsigned char first = static_cast<unsigned char>(byte);
    ogg_packet op{};
    op.packet = &first;
    op.bytes = 1;
    const long size = vorbis_packet_blocksize(&s.Info, &op);
    blockOfFirstByte_[static_cast<size_t>(byte)] = size > 0 && size <= 8192 ? static_cast<int>(size) : 0;
  }
  CommentsToTags();
  HeadersRead = true;
  return true;
}

void OGG_Reader::CommentsToTags() {
  const vorbis_comment& vc = State->Comment;
  Tags.Clear();
  Tags.SetVendor(Utf8ToWide(vc.vendor ? std::string_view(vc.vendor) : std::string_view()));
  for (int i = 0; i < vc.comments; ++i) {
    if (!vc.user_comments || !vc.user_comments[i]) continue;
    const std::u16string text = Utf8ToWide(std::string_view(vc.user_comments[i]));
    const size_t equals = text.find(u'=');
    if (equals == std::u16string::npos) {
      Tags.AddComment(text, std::u16string_view());
    } else {
      Tags.AddComment(std::u16string_view(text).substr(0, equals), std::u16string_view(text).substr(equals + 1));
    }
  }
}

int64_t OGG_Reader::EndTrim(const OggPacket& last, int64_t linkSamples, int64_t lastSamples) {
  if (last.GranulePos < 0 || last.GranulePos >= linkSamples) return 0;
  return std::min<int64_t>(linkSamples - last.GranulePos, std::max<int64_t>(lastSamples, 0));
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

Audio_StreamParameters OGG_Reader::GetStreamParameters() const {
  if (!IsOpen) return {};
  Audio_StreamParameters p;
  p.Format = FormatCode;
  p.SampleRate = SampleRate();
  p.Channels = static_cast<uint32_t>(Channels());
  // The identification header's length first, so that no two pairs give the same bytes.
  const std::vector<uint8_t>& identification = HeaderPackets[IdentificationHeader].Bytes;
  const uint32_t length = static_cast<uint32_t>(identification.size());
  for (int shift = 0; shift < 32; shift += 8) p.Details.push_back(static_cast<uint8_t>(length >> shift));
  p.Details.insert(p.Details.end(), identification.begin(), identification.end());
  const std::vector<uint8_t>& setup = HeaderPackets[SetupHeader].Bytes;
  p.Details.insert(p.Details.end(), setup.begin(), setup.end());
  return p;
}

uint32_t OGG_Reader::SampleRate() const {
  return State->Info.rate > 0 ? static_cast<uint32_t>(State->Info.rate) : 0;
}
int OGG_Reader::Channels() const { return State->Info.channels; }
int OGG_Reader::VorbisVersion() const { return State->Info.version; }
long OGG_Reader::BitrateLower() const { return State->Info.bitrate_lower; }
long OGG_Reader::BitrateNominal() const { return State->Info.bitrate_nominal; }
long OGG_Reader::BitrateUpper() const { return State->Info.bitrate_upper; }

int64_t OGG_Reader::PageNumber() const { return State->HasPage ? State->PageNo : -1; }
