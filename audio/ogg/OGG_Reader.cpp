#include "audio/ogg/OGG_Reader.h"

#include <algorithm>
#include <cstring>

#include "audio/ogg/OggState.h"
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
  vorbis_info_init(&s.Info);
  vorbis_comment_init(&s.Comment);
  Serial = 0;
  PreviousBlockSize = 0;
  HeadersRead = false;
  Scanned = false;
  TotalSamples = 0;
  FinalGranule = -1;
  Duration = 0.0;
}

void OGG_Reader::Release() {
  OggReadState& s = *State;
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
  if (!ReadHeaders()) {
    Close();
    return false;
  }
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
  if (!InputFile) return false;
  for (;;) {
    // A negative answer means bytes were skipped to find the next page; the stream layer
    // then sees the page sequence break and reports the hole.
    if (ogg_sync_pageout(&s.Sync, &s.Page) == 1) {
      const uint32_t serial = static_cast<uint32_t>(ogg_page_serialno(&s.Page));
      if (!s.StreamReady) {
        // A file that multiplexes another stream (a video) begins that one too: the audio
        // is the stream whose first page starts a Vorbis identification header.
        const bool otherStart = ogg_page_bos(&s.Page) != 0 &&
                                (s.Page.body_len < 7 || s.Page.body[0] != 1 ||
                                 std::memcmp(s.Page.body + 1, "vorbis", 6) != 0);
        if (otherStart) continue;
        if (ogg_stream_init(&s.Stream, static_cast<int>(serial)) != 0) return false;
        s.StreamReady = true;
        Serial = serial;
      }
      if (serial == Serial && ogg_stream_pagein(&s.Stream, &s.Page) == 0) {
        s.HasPage = true;
        return true;
      }
      continue;  // a page of another logical stream
    }
    if (!FeedSync()) return false;
  }
}

bool OGG_Reader::FeedSync() {
  OggReadState& s = *State;
  char* buffer = ogg_sync_buffer(&s.Sync, PageReadSize);
  if (!buffer) return false;
  const int n = InputFile->Read(buffer, PageReadSize);
  return n > 0 && ogg_sync_wrote(&s.Sync, n) == 0;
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
    if (ogg_sync_pageout(&s.Sync, &s.Page) == 1) {
      if (ogg_page_bos(&s.Page)) break;
      continue;
    }
    if (!FeedSync()) return false;
  }
  const uint32_t serial = static_cast<uint32_t>(ogg_page_serialno(&s.Page));
  if (ogg_stream_reset_serialno(&s.Stream, static_cast<int>(serial)) != 0) return false;
  Serial = serial;
  if (ogg_stream_pagein(&s.Stream, &s.Page) != 0) return false;
  s.HasPage = true;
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

int OGG_Reader::BlockSize(const OggPacket& packet) const {
  if (!HeadersRead || !packet.Data || packet.Bytes <= 0) return 0;
  ogg_packet op = ToOggPacket(packet);
  const long size = vorbis_packet_blocksize(&State->Info, &op);
  return size > 0 && size <= 8192 ? static_cast<int>(size) : 0;
}

int OGG_Reader::OverlapSamples(int block, int& previous) {
  const int samples = previous > 0 ? previous / 4 + block / 4 : 0;
  previous = block;
  return samples;
}

int64_t OGG_Reader::EndTrim(const OggPacket& last, int64_t linkSamples, int64_t lastSamples) {
  if (last.GranulePos < 0 || last.GranulePos >= linkSamples) return 0;
  return std::min<int64_t>(linkSamples - last.GranulePos, std::max<int64_t>(lastSamples, 0));
}

int OGG_Reader::PacketSamples(const OggPacket& packet) {
  const int size = BlockSize(packet);
  return size == 0 ? 0 : OverlapSamples(size, PreviousBlockSize);
}

bool OGG_Reader::Scan(bool) {
  if (!IsOpen || Scanned) return !SyncErrors.empty();
  ResetProgress();
  TotalSamples = 0;
  int64_t lastPacket = -1;
  int64_t lastSamples = 0;
  int64_t linkSamples = 0;    // of the link being read, until its end
  int64_t playedSamples = 0;  // of the links ended, as players play them
  OggPacket packet;
  packet.PacketNo = HeaderPackets[SetupHeader].PacketNo;
  for (;;) {
    bool hole = false;
    const bool got = NextPacket(packet, &hole);
    StepProgress(false);
    if (hole || !got) {
      SyncErrors.push_back(OggSyncError{!got, PageNumber(), packet.PacketNo, TotalSamples});
      if (!got) break;
      continue;
    }
    if (lastPacket < packet.PacketNo) {
      lastSamples = PacketSamples(packet);
      TotalSamples += lastSamples;
      linkSamples += lastSamples;
      lastPacket = packet.PacketNo;
    }
    if (packet.GranulePos >= 0) FinalGranule = packet.GranulePos;
    if (packet.EndOfStream) {
      // The last granule position cuts the end of the last packet's decode: players stop
      // there, and so does the last track cut from the link.
      playedSamples += linkSamples - EndTrim(packet, linkSamples, lastSamples);
      linkSamples = 0;
      // A chained file goes on with the next link when it is this stream again.
      if (!NextLink()) break;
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

int64_t OGG_Reader::PageNumber() const { return State->HasPage ? ogg_page_pageno(&State->Page) : -1; }
