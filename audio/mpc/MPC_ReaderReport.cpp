// The Musepack report: the damage line, the stream's figures, then each tag found.
#include <cstdlib>

#include "audio/Audio_LeadingTag.h"
#include "audio/Audio_Report.h"
#include "audio/mpc/MPC_Reader.h"
#include "baselib/StringHelpers.h"
#include "baselib/text/TextLine.h"
#include "platform/Format.h"

namespace {

using R = Audio_Report;

// The index is the header's 4-bit profile field, so the table needs 16 entries in this order. From
// index 5 on, the quality is the index minus 5: profile 10 reads "Standard (q = 5,0)".
constexpr const char16_t* ProfileNames[16] = {
    u"(no profile)",
    u"Unstable/experimental",
    u"(unknown)",
    u"(unknown)",
    u"(unknown)",
    u"Below telephones (q = 0,0)",
    u"Below telephones (q = 1,0)",
    u"Telephones (q = 2,0)",
    u"Thumb (q = 3,0)",
    u"Radio (q = 4,0)",
    u"Standard (q = 5,0)",
    u"Xtreme (q = 6,0)",
    u"Insane (q = 7,0)",
    u"Braindead (q = 8,0)",
    u"Above braindead (q = 9,0)",
    u"Above braindead (q = 10,0)",
};

// The encoder of this stream version numbers its builds major * 100 + minor: a minor
// ending in 0 is a release, an even one a beta, an odd one an alpha. 1.16, the last
// encoder of stream version 7, was released as it stands.
constexpr int LastReleasedEncoder = 116;

// Shared by the ID3v1 and APE tags. The section is ended first, so that the tag's rows stand apart
// from whatever was printed before them.
void TagRows(TextLine* out, const Base_Tags& tag, const TagRange& range) {
  R::EndSection(out);
  tag.PrintInfo(out);
  LogTagPosition(out, &range);
}

}  // namespace

// The mask keeps the index within the 16 names for any int, so 16 wraps round to "(no profile)".
const char16_t* MPC_Reader::ProfileName(int profile) { return ProfileNames[profile & 0x0F]; }

// The last decimal digit decides the suffix: 115 gives "v1.15 Alpha", 114 gives "v1.14 Beta" and
// 120 gives "v1.20" with a trailing space, as the suffix is then empty.
std::u16string MPC_Reader::EncoderText(int encoderVersion) {
  const int minor = encoderVersion % 10;
  const char16_t* suffix = u"Beta";
  // The exception for 116 has to be tested before the parity, since its 6 is even and would
  // otherwise read as a beta.
  if (minor == 0 || encoderVersion == LastReleasedEncoder) {
    suffix = u"";
  } else if (minor % 2 != 0) {
    suffix = u"Alpha";
  }
  return Format(u"v%d.%02d %s", encoderVersion / 100, encoderVersion % 100, suffix);
}

// The sign is written apart from the digits because integer division drops it for small values:
// -50 / 100 is 0, yet the text must be "-0.50 dB".
std::u16string MPC_Reader::GainText(int gain) {
  const int magnitude = std::abs(gain);
  return Format(u"%s%d.%02d dB", gain < 0 ? u"-" : u"", magnitude / 100, magnitude % 100);
}

// The result is that of the scan alone; nothing printed afterwards changes it. The scan also runs
// when out is null, so a caller can use this purely as a check.
bool MPC_Reader::PrintInfo(TextLine* out, bool checkErrors) {
  const bool result = Scan(!checkErrors);
  // Without a header the fields below would show only their defaults, so no row is written, not
  // even for tags that were found.
  if (!out || !HeaderRead) return result;

  // The damage line needs both a requested check and a finished scan; otherwise the report says
  // nothing about damage.
  if (checkErrors && Scanned && Damaged) {
    out->Add(u"MusePack file has one or more error in frames.");
    R::EndSection(out);
  }

  R::Section(out, u"MUSEPACK FILE INFORMATIONS");
  R::Row(out, u"[*] %s %d byte(s)", u"Total file size", InputFile ? InputFile->Size : 0);
  R::DurationRow(out, Duration);
  R::Row(out, u"[*] %s v%d.%d", u"Stream version", Header.StreamVersion, Header.MinorVersion);
  R::Row(out, u"[*] %s %s", u"Encoder version", EncoderText(EncoderVersion));
  R::Row(out, u"[*] %s [%02d] - %s", u"Profile", Header.Profile, ProfileName(Header.Profile));
  R::Row(out, u"[*] %s %d frame(s)", u"Number of frames", Header.FrameCount);
  R::Row(out, u"[*] %s %d sample(s)", u"Last frame length", Header.LastFrameLength);
  R::Row(out, u"[*] %s %d sample(s)", u"Number of samples", SampleCount);
  R::Row(out, u"[*] %s %d Hz", u"Sample rate", Header.SampleRate());
  R::Row(out, u"[*] %s %d", u"Maximum band index", Header.MaxBand);
  R::Row(out, u"[*] %s %s", u"Intensity stereo", BoolToText(Header.IntensityStereo));
  R::Row(out, u"[*] %s %s", u"Mid/Side stereo", BoolToText(Header.MidSide));
  R::Row(out, u"[*] %s %s", u"Title gain", GainText(Header.TitleGain));
  R::Row(out, u"[*] %s %s", u"Album gain", GainText(Header.AlbumGain));
  R::Row(out, u"[*] %s %d", u"Title peak", Header.TitlePeak);
  R::Row(out, u"[*] %s %d", u"Album peak", Header.AlbumPeak);
  R::Row(out, u"[*] %s %s", u"True gapless", BoolToText(Header.TrueGapless));
  R::Row(out, u"[*] %s %d", u"Maximum level", Header.MaxLevel);
  R::Row(out, u"[*] %s %s ", u"Has ID3v1 tag", BoolToText(HasID3v1));
  R::Row(out, u"[*] %s %s ", u"Has ID3v2 tag", BoolToText(HasID3v2));
  R::Row(out, u"[*] %s %s ", u"Has APE tag", BoolToText(HasApe));

  if (HasID3v1) TagRows(out, ID3v1, ID3v1Range);
  // ID3v2 does not go through TagRows because its rows also take ID3v2Unread, and the further
  // ID3v2 tags follow its position.
  if (HasID3v2) {
    R::EndSection(out);
    PrintID3v2Rows(out, ID3v2, ID3v2Unread);
    LogTagPosition(out, &ID3v2Range);
    PrintFurtherID3v2Rows(out, ID3v2Further);
  }
  if (HasApe) TagRows(out, Ape, ApeRange);
  return result;
}
