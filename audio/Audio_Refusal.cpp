/*
 * Names the kind of a file from its first bytes and turns that into the sentence shown when a
 * reader refuses it. ReasonForRefusal reads up to 16 bytes of the range between the tags, has
 * SniffFileKind judge them, and then tries the possible reasons in a fixed order, the first that
 * fits being the answer. All names in the texts come from one table.
 */
#include "audio/Audio_Refusal.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "baselib/files/CBinFile.h"
#include "platform/Format.h"

namespace {

// The length is tested before the compare, so a head too short for the text simply does not match
// and nothing is read past it.
bool Starts(const uint8_t* head, size_t length, std::string_view text, size_t at = 0) {
  return length >= at + text.size() && std::memcmp(head + at, text.data(), text.size()) == 0;
}

// An MPEG audio frame header: the sync, a version and layer that exist, a bit rate and
// sample rate that exist.
bool IsMpegHeader(const uint8_t* h, size_t length) {
  if (length < 4 || h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
  // For the bytes FF FB 90 this gives version 3, layer 1, bitrate 9 and rate 0, which passes. The
  // fields are raw codes, not the version or layer number.
  const int version = (h[1] >> 3) & 3, layer = (h[1] >> 1) & 3;
  const int bitrate = h[2] >> 4, rate = (h[2] >> 2) & 3;
  return version != 1 && layer != 0 && bitrate != 0 && bitrate != 15 && rate != 3;
}

constexpr uint8_t AsfHeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                       0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

// Each kind's format name, and the file of that kind with its article.
struct KindNames {
  Audio_FileKind Kind;
  const char16_t* Format;
  const char16_t* File;
};

constexpr KindNames Names[] = {
    {Audio_FileKind::Wave, u"WAVE", u"a WAVE file"},
    {Audio_FileKind::Flac, u"FLAC", u"a FLAC file"},
    {Audio_FileKind::Ogg, u"Ogg", u"an Ogg file"},
    {Audio_FileKind::Asf, u"ASF", u"an ASF file"},
    {Audio_FileKind::Ape, u"APE", u"an APE file"},
    {Audio_FileKind::Tta, u"TTA", u"a TTA file"},
    {Audio_FileKind::WavPack, u"WavPack", u"a WavPack file"},
    {Audio_FileKind::Musepack, u"Musepack", u"a Musepack file"},
    {Audio_FileKind::Mpeg, u"MPEG audio", u"an MP3 file"},
    {Audio_FileKind::Unknown, u"audio", u"a file of an unknown kind"},
};

const KindNames& NamesOf(Audio_FileKind kind) {
  for (const KindNames& names : Names) {
    if (names.Kind == kind) return names;
  }
  // The fallback relies on Unknown being the last row of the table.
  return Names[std::size(Names) - 1];
}

std::u16string_view FormatName(Audio_FileKind kind) { return NamesOf(kind).Format; }

}  // namespace

Audio_FileKind SniffFileKind(const uint8_t* head, size_t length) {
  // RIFF holds other content too, so the form name at byte 8, after the four size bytes, must also
  // be WAVE. This test needs 12 bytes and the ASF one 16, which is why the caller reads a head of
  // 16.
  if ((Starts(head, length, "RIFF") || Starts(head, length, "RF64")) && Starts(head, length, "WAVE", 8))
    return Audio_FileKind::Wave;
  if (Starts(head, length, "fLaC")) return Audio_FileKind::Flac;
  if (Starts(head, length, "OggS")) return Audio_FileKind::Ogg;
  if (length >= 16 && std::memcmp(head, AsfHeaderGuid, 16) == 0) return Audio_FileKind::Asf;
  if (Starts(head, length, "MAC ")) return Audio_FileKind::Ape;
  if (Starts(head, length, "TTA1")) return Audio_FileKind::Tta;
  if (Starts(head, length, "wvpk")) return Audio_FileKind::WavPack;
  if (Starts(head, length, "MPCK") || Starts(head, length, "MP+")) return Audio_FileKind::Musepack;
  if (IsMpegHeader(head, length)) return Audio_FileKind::Mpeg;
  return Audio_FileKind::Unknown;
}

std::u16string_view FileKindName(Audio_FileKind kind) { return NamesOf(kind).File; }

std::u16string DamagedHeadersRefusal(Audio_FileKind own) {
  return Format(u"The file's %s headers are damaged: no audio can be read from it.", FormatName(own));
}

std::u16string ReasonForRefusal(CBinFileReader& in, int64_t start, int64_t end, bool hasTags, Audio_FileKind own,
                                int64_t minimumBytes) {
  if (in.Size <= 0) return u"The file is empty.";
  // Offsets outside the file are pulled in, end never before start: with a size of 1000, a start
  // of 1200 and an end of 900 both become 1000, and the range is empty.
  start = std::clamp<int64_t>(start, 0, in.Size);
  end = std::clamp<int64_t>(end, start, in.Size);
  uint8_t head[16] = {};
  // Limited to the range, so that the bytes of a tag behind the audio are not taken for a
  // signature.
  const int wanted = static_cast<int>(std::min<int64_t>(sizeof head, end - start));
  const int got = wanted > 0 && in.Seek(start, 0) ? in.Read(head, wanted) : 0;
  // A failed seek or read counts as no bytes, which gives Unknown.
  const Audio_FileKind kind = SniffFileKind(head, static_cast<size_t>(std::max(got, 0)));
  // Tested before the length, so a short file of another kind is still named as that kind. From
  // here on the kind is own or Unknown.
  if (kind != Audio_FileKind::Unknown && kind != own)
    return Format(u"The file is not %s: it is %s.", FileKindName(own), FileKindName(kind));
  // With tags present, unrecognised bytes count as no audio whatever their length; a long enough
  // stream of the own kind goes on to the damaged headers below.
  if (hasTags && (kind == Audio_FileKind::Unknown || end - start < minimumBytes))
    return u"The file holds tags but no audio frames.";
  if (end - start < minimumBytes) return u"The file is too short to hold one frame of audio.";
  if (kind == own) return DamagedHeadersRefusal(own);
  return Format(u"The file is not %s: no %s stream was found in it.", FileKindName(own), FormatName(own));
}
