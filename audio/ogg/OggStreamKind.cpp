#include "audio/ogg/OggStreamKind.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "audio/Audio_Refusal.h"
#include "baselib/files/CBinFile.h"
#include "platform/Format.h"

namespace {

constexpr int PageHeadSize = 27;
constexpr int MaxPageSize = PageHeadSize + 255 + 255 * 255;
// The streams of a file begin on its first pages, before any other page: a few are read.
constexpr int MaxStartPages = 16;

struct Codec {
  std::string_view Signature;
  const char16_t* Name;  // empty for a stream that carries no sound of its own
};

constexpr Codec Codecs[] = {
    {"\x01vorbis", u"Vorbis"},
    {"OpusHead", u"Opus"},
    {"Speex   ", u"Speex"},
    {"\x7f"
     "FLAC",
     u"FLAC"},
    {"fLaC", u"FLAC"},
    {"\x80theora", u"Theora"},
    {"PCM     ", u"PCM"},
    {"CELT    ", u"CELT"},
    {"fishead", u""},
    {"fisbone", u""},
};

// The codec the first packet of a stream names; null when none is known.
const Codec* CodecOf(const uint8_t* body, size_t length) {
  for (const Codec& codec : Codecs) {
    if (length >= codec.Signature.size() && std::memcmp(body, codec.Signature.data(), codec.Signature.size()) == 0)
      return &codec;
  }
  return nullptr;
}

// The body of the page at position (its first packet's bytes at least), or false when no
// whole page begins there; next gets the position after the page.
bool ReadPage(CBinFileReader& in, int64_t position, std::vector<uint8_t>& body, bool& starts, int64_t& next) {
  uint8_t head[PageHeadSize + 255];
  if (!in.Seek(position, 0) || in.Read(head, PageHeadSize) != PageHeadSize || std::memcmp(head, "OggS", 4) != 0)
    return false;
  const int segments = head[26];
  if (in.Read(head + PageHeadSize, segments) != segments) return false;
  int size = 0;
  for (int i = 0; i < segments; ++i) size += head[PageHeadSize + i];
  body.resize(static_cast<size_t>(size));
  if (size > 0 && in.Read(body.data(), size) != size) return false;
  starts = (head[5] & 0x02) != 0;
  next = position + PageHeadSize + segments + size;
  return true;
}

}  // namespace

std::u16string OggRefusal(CBinFileReader& in) {
  std::vector<uint8_t> body;
  body.reserve(MaxPageSize);
  bool starts = false;
  int64_t position = 0, next = 0;
  std::u16string named;
  bool vorbis = false, any = false;
  for (int page = 0; page < MaxStartPages && ReadPage(in, position, body, starts, next) && starts; ++page) {
    any = true;
    const Codec* codec = CodecOf(body.data(), body.size());
    if (codec && std::u16string_view(codec->Name) == u"Vorbis") vorbis = true;
    if (codec && named.empty() && *codec->Name != u'\0') named = codec->Name;
    position = next;
  }
  if (!any) return ReasonForRefusal(in, 0, in.Size, false, Audio_FileKind::Ogg, PageHeadSize + 1);
  if (vorbis) return DamagedHeadersRefusal(Audio_FileKind::Ogg);
  if (!named.empty()) return Format(u"The file is Ogg %s: only Ogg Vorbis is cut.", named);
  return u"The file holds no Vorbis stream: only Ogg Vorbis is cut.";
}
