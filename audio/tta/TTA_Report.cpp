// The TTA report: a CRC error line after a full scan that found damage, the stream's
// figures, then the tags.
#include "audio/Audio_LeadingTag.h"
#include "audio/Audio_Report.h"
#include "audio/tta/TTA_Reader.h"
#include "baselib/StringHelpers.h"
#include "baselib/text/TextLine.h"

namespace {

using R = Audio_Report;

// A code outside the two known ones still gets its row, with "(unknown)" as the text.
const char16_t* FormatName(uint32_t format) {
  switch (format) {
    case TTALib::TTAHeader::FormatPcm: return u"WAVE_FORMAT_PCM";
    case TTALib::TTAHeader::FormatFloat: return u"WAVE_FORMAT_IEEE_FLOAT";
    default: return u"(unknown)";
  }
}

}  // namespace

bool TTA_Reader::PrintInfo(TextLine* out, bool checkErrors) {
  // The scan runs before out is tested because its verdict is the return value even when nothing
  // is printed; checkErrors asks for the full scan instead of the quick one.
  const bool result = Scan(!checkErrors);
  if (!out) return result;
  // Without header values the stream's rows are left out, but tags that were found are still
  // reported below.
  if (InfoRead) {
    if (checkErrors && Tested && CrcError) {
      out->Add(u"TrueAudio file has a CRC32 checksum error.");
      R::EndSection(out);
    }
    R::Section(out, u"TRUEAUDIO FILE INFORMATIONS");
    R::Row(out, u"[*] %s %d byte(s)", u"Total file size", InputFile ? InputFile->Size : 0);
    R::DurationRow(out, Duration);
    R::Row(out, u"[*] %s %s", u"Audio format", FormatName(Format));
    R::Row(out, u"[*] %s %d samples", u"Number of samples", DataLength);
    R::Row(out, u"[*] %s %d Hz", u"Sample rate", SampleRate);
    R::Row(out, u"[*] %s %d bit", u"Bit per sample", BitsPerSample);
    R::Row(out, u"[*] %s %d channel(s)", u"Number of channel", Channels);
    // Ratio is a fraction of the PCM size, so 0.6 prints as 60.00%.
    R::Row(out, u"[*] %s %.02f%%", u"Compression ratio", Ratio * 100.0);
    R::Row(out, u"[*] %s %s ", u"Has ID3v1 tag", BoolToText(HasID3v1));
    R::Row(out, u"[*] %s %s ", u"Has ID3v2 tag", BoolToText(HasID3v2));
  }
  if (HasID3v1) {
    R::EndSection(out);
    ID3v1Tags.PrintInfo(out);
    LogTagPosition(out, &ID3v1Range);
  }
  if (HasID3v2) {
    R::EndSection(out);
    // ID3v2Unread goes along because a tag can be present and yet have been stepped over.
    PrintID3v2Rows(out, ID3v2Tags, ID3v2Unread);
    LogTagPosition(out, &ID3v2Range);
    PrintFurtherID3v2Rows(out, ID3v2Further);
  }
  return result;
}
