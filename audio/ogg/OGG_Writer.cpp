#include "audio/ogg/OGG_Writer.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "audio/ogg/OggState.h"
#include "baselib/tags/Vorbis_Tags.h"

OGG_Writer::OGG_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      OGG_Reader(readMode, readBufferSize),
      Out(std::make_unique<OggWriteState>()) {}

OGG_Writer::~OGG_Writer() { DropStream(); }

uint32_t OGG_Writer::DrawSerial(uint32_t avoid, uint32_t alsoAvoid) {
  thread_local std::mt19937 random{std::random_device{}()};
  uint32_t serial = 0;
  do {
    serial = static_cast<uint32_t>(random());
  } while (serial == avoid || serial == alsoAvoid);
  return serial;
}

std::vector<uint8_t> OGG_Writer::CommentHeader(const ANY_Tags& tags) {
  // A tag without a value is left out, as the other formats' tags leave it out; a track
  // without any tag value gets a vendor text, which the header cannot leave out.
  Vorbis_Tags comments;
  if (!tags.IsEmpty()) comments.FromAny(&tags);
  comments.RemoveEmptyValues();
  if (comments.IsEmpty()) comments.SetVendor(u"(empty)");
  comments.PrepareData();
  std::vector<uint8_t> packet = {3, 'v', 'o', 'r', 'b', 'i', 's'};
  const uint8_t* body = comments.GetData();
  if (!body) return {};
  packet.insert(packet.end(), body, body + comments.GetDataLength());
  packet.push_back(0xFF);  // the framing bit
  return packet;
}

bool OGG_Writer::WritePage(const void* header, long headerBytes, const void* body, long bodyBytes) {
  CBinFileWriter* out = Output();
  if (!out || !out->IsOpen || headerBytes < 0 || bodyBytes < 0) return false;
  return out->Write(header, static_cast<int>(headerBytes)) == headerBytes &&
         (bodyBytes == 0 || out->Write(body, static_cast<int>(bodyBytes)) == bodyBytes);
}

bool OGG_Writer::WritePacket(const OggPacket* packet, bool flush) {
  if (!Out->StreamReady) return false;
  if (packet) {
    ++PacketCounter;
    ogg_packet op = ToOggPacket(*packet);
    op.packetno = PacketCounter;
    op.b_o_s = PacketCounter == 0 ? 1 : 0;
    if (ogg_stream_packetin(&Out->Stream, &op) != 0) return false;
  }
  bool written = true;
  ogg_page page{};
  while (flush ? ogg_stream_flush(&Out->Stream, &page) : ogg_stream_pageout(&Out->Stream, &page)) {
    written = WritePage(page.header, page.header_len, page.body, page.body_len) && written;
  }
  return written;
}

bool OGG_Writer::StartStream(const std::u16string& path, const ANY_Tags& tags) {
  DropStream();
  const OggPacketCopy& identification = HeaderPackets[IdentificationHeader];
  const OggPacketCopy& setup = HeaderPackets[SetupHeader];
  if (!HeadersRead || identification.Bytes.empty() || setup.Bytes.empty()) return false;
  CBinFileWriter* out = Output();
  if (!out || path.empty() || !out->Open(path, false)) return false;
  return BeginLink(tags, DrawSerial(SourceSerial(), SourceSerial()));
}

bool OGG_Writer::ChainStream(const ANY_Tags& tags) {
  // A link that holds no audio yet goes on as it is: its headers are the same.
  if (!Out->StreamReady) return false;
  if (!HasHeld) return true;
  const uint32_t previous = OutputSerial;
  if (!FinishStream()) return false;
  return BeginLink(tags, DrawSerial(SourceSerial(), previous));
}

bool OGG_Writer::BeginLink(const ANY_Tags& tags, uint32_t serial) {
  const OggPacketCopy& identification = HeaderPackets[IdentificationHeader];
  const OggPacketCopy& setup = HeaderPackets[SetupHeader];
  if (!HeadersRead || identification.Bytes.empty() || setup.Bytes.empty()) return false;
  OutputSerial = serial;
  if (ogg_stream_init(&Out->Stream, static_cast<int>(OutputSerial)) != 0) return false;
  Out->StreamReady = true;
  PacketCounter = -1;
  WrittenSamples = 0;
  PreviousOutputBlock = 0;
  Failed = false;

  const std::vector<uint8_t> comment = CommentHeader(tags);
  if (comment.empty()) return false;
  // Headers carry granule position 0; the identification header is alone on its page and
  // the audio begins on a fresh page.
  OggPacket header = identification.View();
  header.GranulePos = 0;
  header.EndOfStream = false;
  bool written = WritePacket(&header, true);
  header = OggPacket{comment.data(), static_cast<long>(comment.size()), false, false, 0, 0};
  written = WritePacket(&header, false) && written;
  header = setup.View();
  header.GranulePos = 0;
  header.EndOfStream = false;
  written = WritePacket(&header, true) && written;
  if (!written) DropStream();
  return written;
}

bool OGG_Writer::AddAudioPacket(const OggPacket& packet, int64_t endTrim) {
  if (!Out->StreamReady) return false;
  // The samples this packet adds to the output's decode, which begins with it: the first
  // audio packet adds none, a packet that is not audio adds none and is skipped by decoders.
  const int block = BlockSize(packet);
  const int64_t samples = block > 0 ? OverlapSamples(block, PreviousOutputBlock) : 0;
  if (HasHeld) {
    const OggPacket held = Held.View();
    if (!WritePacket(&held, false)) Failed = true;
  }
  WrittenSamples += samples;
  // The held packet's buffer is reused from packet to packet.
  Held.Bytes.assign(packet.Data, packet.Data + (packet.Data && packet.Bytes > 0 ? packet.Bytes : 0));
  Held.BeginOfStream = false;
  Held.EndOfStream = false;  // a source's end met inside a track is not the output's end
  Held.GranulePos = WrittenSamples;
  HeldTrim = std::clamp<int64_t>(endTrim, 0, samples);
  HasHeld = true;
  return !Failed;
}

bool OGG_Writer::FinishStream() {
  if (!Out->StreamReady) return false;
  // A track too short to hold a packet of its own still ends its stream: with an empty
  // packet, which decoders pass over.
  static constexpr uint8_t Nothing = 0;
  OggPacket last{&Nothing, 0, false, false, 0, 0};
  if (HasHeld) {
    last = Held.View();
    last.GranulePos -= HeldTrim;
  }
  last.EndOfStream = true;
  if (!WritePacket(&last, true)) Failed = true;
  HasHeld = false;
  if (!WritePacket(nullptr, true)) Failed = true;
  const bool ok = !Failed;
  DropStream();
  return ok;
}

void OGG_Writer::DropStream() {
  if (Out->StreamReady) ogg_stream_clear(&Out->Stream);
  Out->StreamReady = false;
  HasHeld = false;
  HeldTrim = 0;
}
