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

// libvorbis's packet over a kept header's bytes, which it only reads.
ogg_packet VorbisPacket(OggPacketCopy& header) {
  ogg_packet op{};
  op.packet = header.Bytes.data();
  op.bytes = static_cast<long>(header.Bytes.size());
  op.b_o_s = header.BeginOfStream ? 1 : 0;
  op.e_o_s = header.EndOfStream ? 1 : 0;
  op.granulepos = header.GranulePos;
  op.packetno = header.PacketNo;
  return op;
}

}  // namespace

OGG_Reader::OGG_Reader(FileIOMode readMode, int readBufferSize)
    : Audio_Reader(readMode, readBufferSize), State(std::make_unique<OggReadState>()), pages_(InputFile.get()) {
  ProgressStep = ProgressEveryPackets;
  Reset();
}

OGG_Reader::~OGG_Reader() { Release(); }

void OGG_Reader::Reset() {
  OggReadState& s = *State;
  pages_.Clear();
  stream_.Reset(0);
  streamReady_ = false;
  hasPage_ = false;
  vorbis_info_init(&s.Info);
  vorbis_comment_init(&s.Comment);
  Serial = 0;
  blockOfFirstByte_.fill(0);
  PreviousBlockSize = 0;
  streamPageOffset_ = streamPageNo_ = -1;
  counting_ = false;
  countedWalk_ = false;
  HeadersRead = false;
  Scanned = false;
  TotalSamples = 0;
  FinalGranule = -1;
  Duration = 0.0;
}

void OGG_Reader::Release() {
  OggReadState& s = *State;
  pages_.Clear();
  for (OggPacketCopy& header : HeaderPackets) header = OggPacketCopy{};
  SyncErrors.clear();
  Tags.Clear();
  streamReady_ = false;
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
  for (;;) {
    // Bytes skipped to find the next page make the stream layer see the page sequence
    // break, and it reports the hole.
    if (!pages_.Take(PageReadSize)) return false;
    const OggPage& page = pages_.Page();
    if (!streamReady_) {
      // A file that multiplexes another stream (a video) begins that one too: the audio
      // is the stream whose first page starts a Vorbis identification header.
      const bool otherStart = page.BeginsStream() && (page.BodyBytes < 7 || page.Body[0] != 1 ||
                                                      std::memcmp(page.Body + 1, "vorbis", 6) != 0);
      if (otherStart) continue;
      stream_.Reset(page.Serial());
      streamReady_ = true;
      Serial = page.Serial();
    }
    if (page.Serial() == Serial && stream_.PageIn(page)) {
      NoteStreamPage();
      return true;
    }
    // a page of another logical stream
  }
}

bool OGG_Reader::NextPacket(OggPacket& packet, bool* hole) {
  using Out = OggPacketStream::Out;
  if (hole) *hole = false;
  for (;;) {
    const Out answer = streamReady_ ? stream_.PacketOut(packet) : Out::None;
    if (answer == Out::Packet) return true;
    if (answer == Out::Gap && hole) {
      *hole = true;
      return true;
    }
    // A packet that never ends (every lacing value 255) would gather the rest of the file.
    if (answer == Out::None && stream_.PendingBytes() > MaxPacketBytes) return false;
    if (answer == Out::None && !ReadPage()) return false;
  }
}

bool OGG_Reader::NextLink() {
  if (!InputFile || !streamReady_ || !HeadersRead) return false;
  // The page that begins the next logical stream; pages of other streams before it (what
  // is left of a multiplexed file) are passed over.
  for (;;) {
    if (!pages_.Take(PageReadSize)) return false;
    if (pages_.Page().BeginsStream()) break;
  }
  const OggPage& page = pages_.Page();
  stream_.Reset(page.Serial());
  Serial = page.Serial();
  if (!stream_.PageIn(page)) return false;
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
    OggPacketCopy& header = HeaderPackets[static_cast<size_t>(i)];
    header = OggPacketCopy::Of(packet);
    ogg_packet op = VorbisPacket(header);
    if (vorbis_synthesis_headerin(&s.Info, &s.Comment, &op) != 0) {
      header = OggPacketCopy{};
      return false;
    }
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

int64_t OGG_Reader::PageNumber() const { return hasPage_ ? pages_.PageNo() : -1; }
