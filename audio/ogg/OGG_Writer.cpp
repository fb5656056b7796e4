#include "audio/ogg/OGG_Writer.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "baselib/tags/Vorbis_Tags.h"

OGG_Writer::OGG_Writer(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      OGG_Reader(readMode, readBufferSize) {}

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

bool OGG_Writer::WritePage(const OggPageView& page) {
  CBinFileWriter* out = Output();
  if (!out || !out->IsOpen) return false;
  const int header = static_cast<int>(page.HeaderBytes);
  const int body = static_cast<int>(page.BodyBytes);
  return out->Write(page.Header, header) == header && (body == 0 || out->Write(page.Body, body) == body);
}

bool OGG_Writer::WritePages(bool flush) {
  bool written = true;
  OggPageView page;
  while (Pages.NextPage(flush, page)) written = WritePage(page) && written;
  return written;
}

bool OGG_Writer::WritePacket(const OggPacket* packet, bool flush) {
  if (!StreamReady) return false;
  if (packet) {
    ++PacketCounter;
    Pages.Add(packet->Data, packet->Data && packet->Bytes > 0 ? static_cast<size_t>(packet->Bytes) : 0,
              packet->GranulePos, packet->EndOfStream);
  }
  return WritePages(flush);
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
  if (!StreamReady) return false;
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
  Pages.Begin(OutputSerial);
  StreamReady = true;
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
  if (!StreamReady) return false;
  // The samples this packet adds to the output's decode, which begins with it: the first
  // audio packet adds none, a packet that is not audio adds none and is skipped by decoders.
  const int block = BlockSize(packet);
  const int64_t samples = block > 0 ? OverlapSamples(block, PreviousOutputBlock) : 0;
  if (HasHeld) {
    // A source's end met inside a track is not the output's end.
    ++PacketCounter;
    Pages.Commit(HeldGranule, false);
    if (!WritePages(false)) Failed = true;
  }
  WrittenSamples += samples;
  Pages.Stage(packet.Data, packet.Data && packet.Bytes > 0 ? static_cast<size_t>(packet.Bytes) : 0);
  HeldGranule = WrittenSamples;
  HeldTrim = std::clamp<int64_t>(endTrim, 0, samples);
  HasHeld = true;
  return !Failed;
}

bool OGG_Writer::FinishStream() {
  if (!StreamReady) return false;
  // A track too short to hold a packet of its own still ends its stream: with an empty
  // packet, which decoders pass over.
  ++PacketCounter;
  Pages.Commit(HasHeld ? HeldGranule - HeldTrim : 0, true);
  HasHeld = false;
  if (!WritePages(true)) Failed = true;
  const bool ok = !Failed;
  DropStream();
  return ok;
}

void OGG_Writer::DropStream() {
  StreamReady = false;
  HasHeld = false;
  HeldTrim = 0;
}
