/*
 * Reads a stream's media type and codec tag out of the raw bytes of its Stream Properties object,
 * then judges the whole list of streams. StreamKindOf fills one record per object, and
 * WmaStreamRefusal turns the records into an empty string or a message.
 */
#include "audio/wma/WMA_StreamKind.h"

#include <algorithm>
#include <cstring>

#include "audio/wma/WMA_Guids.h"
#include "baselib/tags/LittleEndian.h"
#include "platform/Format.h"

namespace {

// {BC19EFC0-5B4D-11CF-A8FD-00805F5C442B}
constexpr WMA_Guids::Guid VideoMedia{0xC0, 0xEF, 0x19, 0xBC, 0x4D, 0x5B, 0xCF, 0x11,
                                     0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};
// Both offsets count from the object's start, so they include its 16-byte GUID and 8-byte size.
constexpr size_t StreamTypeAt = 24;
constexpr size_t CodecAt = 78;

bool IsWma(uint16_t codec) { return codec >= 0x0160 && codec <= 0x0163; }

std::u16string CodecName(uint16_t codec) {
  switch (codec) {
    case 0x0055: return u"MP3 audio";
    case 0x0050: return u"MPEG audio";
    case 0x000A: return u"WMA Voice";
    case 0x0001: return u"PCM audio";
    default: return Format(u"audio of codec 0x%04X", codec);
  }
}

std::u16string Refusal(std::u16string_view what) {
  return Format(u"The file is ASF with %s: only WMA audio is cut.", what);
}

}  // namespace

WMA_StreamKind StreamKindOf(const std::vector<uint8_t>& object) {
  WMA_StreamKind kind;
  if (object.size() < StreamTypeAt + 16) return kind;
  const uint8_t* type = object.data() + StreamTypeAt;
  kind.Audio = std::memcmp(type, WMA_Guids::AudioMedia.data(), 16) == 0;
  kind.Video = std::memcmp(type, VideoMedia.data(), 16) == 0;
  // An audio object too short for the tag keeps codec 0, which WmaStreamRefusal turns down as
  // codec 0x0000.
  if (kind.Audio && object.size() >= CodecAt + 2) kind.Codec = static_cast<uint16_t>(GetLE16(object.data() + CodecAt));
  return kind;
}

// The codec is tested before the stream count, so MP3 beside video is refused as MP3. Only the
// first audio stream's codec is looked at.
std::u16string WmaStreamRefusal(const std::vector<WMA_StreamKind>& streams) {
  const auto audio = std::find_if(streams.begin(), streams.end(), [](const WMA_StreamKind& s) { return s.Audio; });
  const bool video = std::any_of(streams.begin(), streams.end(), [](const WMA_StreamKind& s) { return s.Video; });
  if (audio == streams.end()) return Refusal(video ? u"video only" : u"no audio stream");
  if (!IsWma(audio->Codec)) return Refusal(CodecName(audio->Codec));
  if (streams.size() > 1) return Refusal(video ? u"video beside its audio" : u"more than one stream");
  return {};
}
