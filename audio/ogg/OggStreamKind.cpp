#include "audio/ogg/OggStreamKind.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "audio/Audio_Refusal.h"
#include "audio/ogg/OggPage.h"
#include "audio/ogg/OggPageRun.h"
#include "baselib/files/CBinFile.h"
#include "platform/Format.h"

namespace {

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

}  // namespace

std::u16string OggRefusal(CBinFileReader& in) {
  std::vector<uint8_t> bytes;
  bytes.reserve(OggPageRun::MaxPageBytes);
  int64_t position = 0;
  std::u16string named;
  bool vorbis = false, any = false;
  for (int pages = 0; pages < MaxStartPages; ++pages) {
    const std::optional<OggPage> page = OggPageAt(in, position, bytes);
    if (!page || !page->BeginsStream()) break;
    any = true;
    const Codec* codec = CodecOf(page->Body, static_cast<size_t>(page->BodyBytes));
    if (codec && std::u16string_view(codec->Name) == u"Vorbis") vorbis = true;
    if (codec && named.empty() && *codec->Name != u'\0') named = codec->Name;
    position += page->Bytes();
  }
  if (!any) return ReasonForRefusal(in, 0, in.Size, false, Audio_FileKind::Ogg, OggPage::FixedHeaderBytes + 1);
  if (vorbis) return DamagedHeadersRefusal(Audio_FileKind::Ogg);
  if (!named.empty()) return Format(u"The file is Ogg %s: only Ogg Vorbis is cut.", named);
  return u"The file holds no Vorbis stream: only Ogg Vorbis is cut.";
}
