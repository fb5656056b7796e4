// The MP3 report: frame errors, file figures, the tags, and the first audio frame both
// decoded and raw.
#include <cmath>

#include "audio/Audio_LeadingTag.h"
#include "audio/Audio_Report.h"
#include "audio/mp3/MP3_Reader.h"
#include "baselib/StringHelpers.h"
#include "baselib/text/TextLine.h"

namespace {

using R = Audio_Report;

// Takes a plain int, so VbrNone and any value outside the enum both come back as "(none)". The
// names must read well both inside the sentence of ShortfallLine and alone in a report row.
const char16_t* VbrHeaderName(int kind) {
  switch (kind) {
    case MP3_Reader::VbrXing:
      return u"Xing header";
    case MP3_Reader::VbrInfo:
      return u"Info header";
    case MP3_Reader::VbrVbri:
      return u"VBRI header";
    default:
      return u"(none)";
  }
}

// Expects the plain layer number 1 to 3, not the two-bit field of the frame header, where the
// order is reversed. Zero, the value LayerNumber starts with, gives "(reserved)".
const char16_t* LayerName(int layerNumber) {
  switch (layerNumber) {
    case 1:
      return u"I";
    case 2:
      return u"II";
    case 3:
      return u"III";
    default:
      return u"(reserved)";
  }
}

// "hh:mm:ss.hh (s.ss seconds)" of a time in milliseconds.
std::u16string Timeline(double ms) {
  // Rounded down to whole hundredths, while the seconds in brackets are formatted from the
  // unrounded time, so the two can differ in the last digit: 83456 ms gives t = 8345 and prints
  // 00:01:23.45 (83.46 seconds).
  const double hundredths = std::floor(ms / 10.0);
  // The range test comes before the cast because converting a NaN or an out-of-range double to an
  // integer is undefined. NaN fails both comparisons, so it prints as zero time, as a negative
  // time does.
  const int64_t t = hundredths >= 0 && hundredths < 9.0e18 ? static_cast<int64_t>(hundredths) : 0;
  return Format(u"%02d:%02d:%02d.%02d (%.2f seconds)", t / 360000, t / 6000 % 60, t / 100 % 60, t % 100, ms / 1000.0);
}

void GapLine(TextLine* out, const MP3GapRecord& gap) {
  out->AddFormat(u"Frame %d not found at position %d for %d byte(s), timeline %s", gap.FrameCount, gap.Position,
                 gap.Bytes, Timeline(gap.Time));
}

// Needs MissingFrames above zero, which PrintInfo checks. The place given is the end of what the
// walk found: its last frame and the duration.
void ShortfallLine(TextLine* out, const MP3_Reader& reader) {
  out->AddFormat(u"Audio ends early: the %s counts %d frame(s), %d of them not found after frame %d, timeline %s",
                 VbrHeaderName(reader.VbrKind), reader.HeaderFrameCount, reader.MissingFrames, reader.FrameCount,
                 Timeline(reader.Duration));
}

// The position line has to come before EndSection to stand in the tag's own section.
void TagSection(TextLine* out, const Base_Tags& tag, const TagRange& range) {
  tag.PrintInfo(out);
  LogTagPosition(out, &range);
  R::EndSection(out);
}

void FrameSection(TextLine* out, const MP3FrameInfo& frame) {
  R::Section(out, u"FIRST MP3 AUDIO HEADER INFORMATIONS");
  R::Row(out, u"[*] %s %s", u"Is synchronized", BoolToText(frame.Synced != 0));
  R::Row(out, u"[*] %s %s", u"Is valid", BoolToText(frame.Valid != 0));
  R::Row(out, u"[*] %s %d bit/s", u"BitRate value", frame.BitRate);
  R::Row(out, u"[*] %s %d Hz", u"Frequency value", frame.SampleRate);
  R::Row(out, u"[*] %s %d", u"Samples per frame", frame.SamplesPerFrame);
  R::Row(out, u"[*] %s %d byte(s)", u"Total MP3 chunk size", frame.FrameSize);
  R::Row(out, u"[*] %s %d byte(s)", u"Audio MP3 chunk size", frame.PayloadSize);
  R::EndSection(out);
}

void RawHeaderSection(TextLine* out, const MP3FrameInfo& frame) {
  // Both tables are indexed by the raw two-bit header fields, so their order is that of the bit
  // patterns: layer bits 01 mean Layer III and 11 mean Layer I.
  static constexpr const char16_t* VersionNames[4] = {u"v2.5", u"(reserved)", u"v2.0", u"v1.0"};
  static constexpr const char16_t* LayerNames[4] = {u"(reserved)", u"III", u"II", u"I"};
  R::Section(out, u"FIRST RAW AUDIO HEADER INFORMATIONS");
  R::Row(out, u"[*] %s 0x%08X", u"RAW header value", frame.Header);
  R::Row(out, u"[*] %s %s", u"Is synchronized", BoolToText(frame.IsSynchronized()));
  R::Row(out, u"[*] %s %s", u"MPEG version", VersionNames[frame.Version()]);
  R::Row(out, u"[*] %s %s", u"LAYER version", LayerNames[frame.Layer()]);
  R::Row(out, u"[*] %s 0x%02X", u"BitRate index", frame.BitRateIndex());
  R::Row(out, u"[*] %s 0x%02X", u"Frequency index", frame.SampleRateIndex());
  R::Row(out, u"[*] %s 0x%02X", u"Channel mode index", frame.ChannelMode());
  R::Row(out, u"[*] %s 0x%02X", u"Channel ext. index", frame.ModeExtension());
  R::Row(out, u"[*] %s 0x%02X", u"Emphasis index", frame.Emphasis());
  // The bit is inverted in the MPEG header: 0 means that a CRC follows the header.
  R::Row(out, u"[*] %s %s", u"Protected by CRC", BoolToText(frame.ProtectionBit() == 0));
  R::Row(out, u"[*] %s %s", u"Padding present", BoolToText(frame.PaddingBit() != 0));
  R::Row(out, u"[*] %s %s", u"Private bit", BoolToText(frame.PrivateBit() != 0));
  R::Row(out, u"[*] %s %s", u"Copyright bit", BoolToText(frame.CopyrightBit() != 0));
  R::Row(out, u"[*] %s %s", u"Original bit", BoolToText(frame.OriginalBit() != 0));
}

}  // namespace

bool MP3_Reader::PrintInfo(TextLine* out, bool checkErrors) {
  // Scan comes before the test of out, so a caller without an output still gets the result and the
  // filled-in figures. Without checkErrors the scan is a quick one.
  const bool result = Scan(!checkErrors);
  if (!out) return result;

  // Two gaps and 40 missing frames make ErrorCount 3 and print three lines, since a shortfall is
  // one error whatever its size.
  if (checkErrors && ErrorCount() > 0) {
    R::Section(out, u"MP3 FILE FRAME ERRORS");
    for (const MP3GapRecord& gap : Gaps) GapLine(out, gap);
    if (MissingFrames > 0) ShortfallLine(out, *this);
    R::EndSection(out);
  }

  R::Section(out, u"MP3 FILE INFORMATIONS");
  R::Row(out, u"[*] %s %d byte(s)", u"Total file size", InputFile ? InputFile->Size : 0);
  R::Row(out, u"[*] %s %d", u"Total frames number", FrameCount);
  R::Row(out, u"[*] %s %d", u"Total frames errors", ErrorCount());
  // The high byte is the major version and the low byte the minor: 0x205 prints as v2.5, 0x100 as
  // v1.0.
  R::Row(out, u"[*] %s v%d.%d", u"MPEG version", VersionCode >> 8, VersionCode & 0xFF);
  R::Row(out, u"[*] %s %s", u"LAYER version", LayerName(LayerNumber));
  R::DurationRow(out, Duration);
  R::Row(out, u"[*] %s %.2f Kbit/s", u"Average bitrate", AverageBitRate / 1000.0);
  R::Row(out, u"[*] %s %s", u"VBR MP3 file", BoolToText(IsVbr));
  // VbrFramePosition is -1 until a header frame is found, so the position is printed only with a
  // kind.
  if (VbrKind != VbrNone) {
    R::Row(out, u"[*] %s %s (found at byte %d)", u"VBR frame header", VbrHeaderName(VbrKind), VbrFramePosition);
  } else {
    R::Row(out, u"[*] %s %s", u"VBR frame header", VbrHeaderName(VbrKind));
  }
  R::Row(out, u"[*] %s found at byte %d", u"First audio header", FirstFramePosition);
  R::Row(out, u"[*] %s %s", u"Has ID3v1 tag", BoolToText(HasID3v1));
  R::Row(out, u"[*] %s %s", u"Has ID3v2 tag", BoolToText(HasID3v2));
  R::Row(out, u"[*] %s %s", u"Has Lyrics tag", BoolToText(HasLyrics));
  R::EndSection(out);

  if (HasID3v1) TagSection(out, ID3v1, ID3v1Range);
  // Not done through TagSection: the tag may have been stepped over unread, in which case the
  // reason is passed along, and the further tags belong in the same section.
  if (HasID3v2) {
    PrintID3v2Rows(out, ID3v2, ID3v2Unread);
    LogTagPosition(out, &ID3v2Range);
    PrintFurtherID3v2Rows(out, ID3v2Further);
    R::EndSection(out);
  }
  if (HasLyrics) TagSection(out, Lyrics, LyricsRange);

  FrameSection(out, FirstFrame);
  RawHeaderSection(out, FirstFrame);
  // True means that the scan found damage, not that printing succeeded.
  return result;
}
