/*
 * Builds small ASF files in memory and takes ASF bytes apart again, so that tests can set exact
 * header fields and packet times and then inspect what comes out. MakeAsf appends the header, the
 * data object head and the packets in file order, noting offsets as it goes, and patches in the
 * file size once the length is known. ViewAsf walks the same layout by the objects' stated sizes,
 * and WithoutFileIdentity uses that walk to find the fields it blanks. Both directions share the
 * little-endian helpers and the GUID text form, in which objects are compared.
 */
#include "tests/audio/wma/WmaSynth.h"

#include <algorithm>
#include <cstdio>

#include "tests/common/TestSupport.h"

namespace wmatest {

const char* const HeaderGuid = "75B22630-668E-11CF-A6D9-00AA0062CE6C";
const char* const FilePropertiesGuid = "8CABDCA1-A947-11CF-8EE4-00C00C205365";
const char* const StreamPropertiesGuid = "B7DC0791-A9B7-11CF-8EE6-00C00C205365";
const char* const ContentDescriptionGuid = "75B22633-668E-11CF-A6D9-00AA0062CE6C";
const char* const ExtendedContentDescriptionGuid = "D2D0A440-E307-11D2-97F0-00A0C95EA850";
const char* const PaddingGuid = "1806D474-CADF-4509-A4BA-9AABCB96AAE8";
const char* const DataGuid = "75B22636-668E-11CF-A6D9-00AA0062CE6C";
const char* const IndexGuid = "D6E229D3-35DA-11D1-9034-00A0C90349BE";
const char* const AudioMediaGuid = "F8699E40-5B4D-11CF-A8FD-00805F5C442B";
const char* const AudioSpreadGuid = "BFC3CD50-618F-11CF-8BB2-00AA00B4E220";

// Lowest byte first: 10 27 reads as 0x2710, 10000. A read past the end throws from at() instead of
// returning a wrong value; `bytes` may be 8 at most.
uint64_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint64_t{b.at(at + static_cast<size_t>(i))} << (8 * i);
  return v;
}

// Overwrites in place and never grows the vector, unlike Append. Bits of the value above `bytes`
// are dropped.
void PutLe(std::vector<uint8_t>& b, size_t at, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) b.at(at + static_cast<size_t>(i)) = static_cast<uint8_t>(value >> (8 * i));
}

namespace {

void Append(std::vector<uint8_t>& b, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void Append(std::vector<uint8_t>& b, const std::vector<uint8_t>& more) { b.insert(b.end(), more.begin(), more.end()); }

unsigned Hex(const std::string& s, size_t at, size_t n) { return static_cast<unsigned>(std::stoul(s.substr(at, n), nullptr, 16)); }

// Exactly PacketSize bytes, holding one whole media object. PacketSize has to cover the fields
// before the payload, 27 bytes with the default options, because the payload length is an unsigned
// difference.
std::vector<uint8_t> Packet(const SynthAsf& o, int k) {
  std::vector<uint8_t> p;
  const uint32_t send = o.FirstSend + o.SendStep * static_cast<uint32_t>(k);
  if (o.ErrorCorrection) Append(p, {0x82, 0x00, 0x00});
  Append(p, 0x08, 1);  // a byte of padding length, one payload
  Append(p, 0x5D, 1);  // byte replicated length, dword offset, byte object number, byte stream
  Append(p, 0, 1);     // padding length
  Append(p, send, 4);
  Append(p, o.DurationField, 2);
  Append(p, 0x80 | o.StreamNumber, 1);
  // One byte, so packet 256 has number 0 again.
  Append(p, static_cast<uint64_t>(k & 0xFF), 1);  // media object number
  Append(p, 0, 4);                                 // offset into the media object
  const size_t replicated = o.PresentationTimes ? 8 : 0;
  Append(p, replicated, 1);
  // By default 19 bytes are written by now and 8 of replicated data follow, which leaves 200 - 19
  // - 8 = 173.
  const size_t payload = static_cast<size_t>(o.PacketSize) - p.size() - replicated;
  if (o.PresentationTimes) {
    // The object's size equals the payload's, as no object is split over packets.
    Append(p, payload, 4);
    Append(p, send + o.Preroll + o.PresentationLead, 4);
  }
  // Since 7 is odd, two packets differ at every payload position unless their numbers are a
  // multiple of 256 apart.
  for (size_t i = 0; i < payload; ++i) p.push_back(static_cast<uint8_t>(k * 7 + i * 13 + o.Seed));
  return p;
}

std::vector<uint8_t> StreamProperties(const SynthAsf& o) {
  std::vector<uint8_t> body;
  Append(body, GuidBytes(AudioMediaGuid));
  Append(body, GuidBytes(AudioSpreadGuid));
  Append(body, 0, 8);   // time offset
  // Must equal the bytes appended below: 2 + 2 + 4 + 4 + 2 + 2 + 2 = 18, then the 8 of the last
  // line.
  Append(body, 18, 4);  // type-specific data
  Append(body, 8, 4);   // error correction data
  Append(body, o.StreamNumber, 2);
  Append(body, 0, 4);
  Append(body, 0x0161, 2);
  Append(body, o.Channels, 2);
  Append(body, o.SampleRate, 4);
  Append(body, 8000, 4);
  Append(body, 1486, 2);
  Append(body, 16, 2);
  Append(body, 0, 2);
  Append(body, {0x01, 0xD2, 0x05, 0xD2, 0x05, 0x01, 0x00, 0x00});
  return AsfObject(StreamPropertiesGuid, body);
}

}  // namespace

// The first three fields are numbers and go in little-endian, so 75B22630 becomes 30 26 B2 75; the
// last eight bytes keep their text order.
std::vector<uint8_t> GuidBytes(const std::string& g) {
  std::vector<uint8_t> b;
  Append(b, Hex(g, 0, 8), 4);
  Append(b, Hex(g, 9, 4), 2);
  Append(b, Hex(g, 14, 4), 2);
  // Where each hex pair starts; the step from 21 to 24 passes over the hyphen at 23.
  for (size_t at : {19, 21, 24, 26, 28, 30, 32, 34}) b.push_back(static_cast<uint8_t>(Hex(g, at, 2)));
  return b;
}

// The inverse of GuidBytes. The caller must have 16 readable bytes at g. Upper-case digits matter,
// since the result is compared as a string with the constants above.
std::string GuidText(const uint8_t* g) {
  char text[40];
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                g[0] | g[1] << 8 | g[2] << 16 | static_cast<unsigned>(g[3]) << 24, g[4] | g[5] << 8, g[6] | g[7] << 8,
                g[8], g[9], g[10], g[11], g[12], g[13], g[14], g[15]);
  return text;
}

std::vector<uint8_t> AsfObject(const std::string& guid, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> b = GuidBytes(guid);
  // The stated size includes the 24 bytes of GUID and size field, which is what lets a reader step
  // from object to object.
  Append(b, 24 + body.size(), 8);
  Append(b, body);
  return b;
}

std::vector<uint8_t> ContentDescription(const std::u16string& title, const std::u16string& author) {
  const auto wide = [](const std::u16string& s) {
    std::vector<uint8_t> b;
    for (char16_t c : s) Append(b, c, 2);
    Append(b, 0, 2);
    return b;
  };
  const auto t = wide(title), a = wide(author);
  std::vector<uint8_t> body;
  // All five lengths come before any text. They count bytes with the terminator, so a two-letter
  // title gives 6; the three zeros are fields left empty.
  for (size_t n : {t.size(), a.size(), size_t{0}, size_t{0}, size_t{0}}) Append(body, n, 2);
  Append(body, t);
  Append(body, a);
  return AsfObject(ContentDescriptionGuid, body);
}

SynthFile MakeAsf(const SynthAsf& o) {
  std::vector<uint8_t> objects;
  std::vector<uint8_t> fp;
  Append(fp, std::vector<uint8_t>(16, 0x11));  // file ID
  Append(fp, 0, 8);                            // file size, set below
  Append(fp, 0x01D0000000000000ull, 8);        // creation date
  Append(fp, static_cast<uint64_t>(o.Packets), 8);
  const uint64_t span = uint64_t{o.SendStep} * static_cast<uint64_t>(o.Packets);
  // The play duration ends with the last packet's stated duration.
  const uint64_t play = span - (o.Packets > 0 ? o.SendStep : 0) + o.DurationField;
  // In 100-nanosecond units, with the preroll included. By default span is 2000 and play 2000 -
  // 100 + 50 = 1950, so this holds (1950 + 1000) * 10000.
  Append(fp, (play + o.Preroll) * 10000, 8);
  Append(fp, span * 10000, 8);
  Append(fp, o.Preroll, 8);
  Append(fp, 2, 4);  // seekable
  // Equal minimum and maximum, which tells readers that packets have a fixed size.
  Append(fp, static_cast<uint64_t>(o.PacketSize), 4);
  Append(fp, static_cast<uint64_t>(o.PacketSize), 4);
  Append(fp, 64000, 4);
  SynthFile out;
  const std::vector<uint8_t> fileProperties = AsfObject(FilePropertiesGuid, fp);
  std::vector<uint8_t> streams;
  for (int s = 0; s < o.StreamObjects; ++s) Append(streams, StreamProperties(o));
  uint64_t count = 1 + static_cast<uint64_t>(o.StreamObjects) + o.ExtraObjects.size();
  // The 30 bytes are GUID, size, count and two reserved bytes. The total is needed before the
  // objects are written, because its field precedes them.
  size_t headerSize = 30 + fileProperties.size() + streams.size();
  for (const auto& x : o.ExtraObjects) headerSize += x.size();

  std::vector<uint8_t>& b = out.Bytes;
  Append(b, GuidBytes(HeaderGuid));
  Append(b, headerSize, 8);
  Append(b, count, 4);
  Append(b, {1, 2});
  out.FilePropertiesAt = b.size();
  Append(b, fileProperties);
  out.StreamPropertiesAt = b.size();
  Append(b, streams);
  for (const auto& x : o.ExtraObjects) Append(b, x);
  out.DataAt = b.size();
  Append(b, GuidBytes(DataGuid));
  Append(b, 50 + static_cast<uint64_t>(o.Packets) * static_cast<uint64_t>(o.PacketSize), 8);
  // The same bytes as the file ID in File Properties, so the two copies agree.
  Append(b, std::vector<uint8_t>(16, 0x11));
  Append(b, static_cast<uint64_t>(o.Packets), 8);
  Append(b, 0x0101, 2);
  out.FirstPacketAt = b.size();
  for (int k = 0; k < o.Packets; ++k) Append(b, Packet(o, k));
  // Offset 40 is the 24-byte object head plus the 16-byte file ID.
  PutLe(b, out.FilePropertiesAt + 40, b.size(), 8);
  return out;
}

std::optional<AsfView> ViewAsf(const std::vector<uint8_t>& b) {
  if (b.size() < 30 + 50 || GuidText(b.data()) != HeaderGuid) return std::nullopt;
  AsfView v;
  v.HeaderSize = Le(b, 16, 8);
  v.HeaderCount = static_cast<uint32_t>(Le(b, 24, 4));
  size_t at = 30;
  while (at + 24 <= v.HeaderSize && at + 24 <= b.size()) {
    AsfObjectView o{GuidText(b.data() + at), at, Le(b, at + 16, 8)};
    // A size of 0 would keep the walk on the same object for ever.
    if (o.Size < 24) return std::nullopt;
    v.HeaderObjects.push_back(o);
    at += o.Size;
  }
  // Where the walk ended, not what the header states, so a caller can compare it with HeaderSize
  // to check that the objects fill the header.
  v.DataAt = at;
  if (at + 50 > b.size() || GuidText(b.data() + at) != DataGuid) return std::nullopt;
  v.DataSize = Le(b, at + 16, 8);
  v.DataPackets = Le(b, at + 40, 8);
  // DataSize counts the data object's own 50-byte head, so this lands on the object that follows.
  at += v.DataSize;
  while (at + 24 <= b.size()) {
    AsfObjectView o{GuidText(b.data() + at), at, Le(b, at + 16, 8)};
    // Unlike in the header, a bad size here only ends the list; what was read so far is still
    // returned.
    if (o.Size < 24) break;
    v.After.push_back(o);
    at += o.Size;
  }
  return v;
}

// Bytes that ViewAsf cannot take apart come back unchanged. The file size field is kept, so
// outputs of different lengths still compare unequal.
std::vector<uint8_t> WithoutFileIdentity(const fs::path& file) {
  auto bytes = testsupport::ReadBytes(file);
  const auto view = ViewAsf(bytes);
  if (!view || view->DataAt + 40 > bytes.size()) return bytes;
  const auto zero = [&bytes](size_t at, size_t count) { std::fill_n(bytes.begin() + at, count, uint8_t{0}); };
  for (const auto& object : view->HeaderObjects) {
    if (object.Guid != FilePropertiesGuid || object.At + 56 > bytes.size()) continue;
    zero(object.At + 24, 16);  // file ID
    zero(object.At + 48, 8);   // creation date
  }
  zero(view->DataAt + 24, 16);  // the data object's copy of the file ID
  return bytes;
}

}  // namespace wmatest
