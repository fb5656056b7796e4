/*
 * Prints the report from what the reader already holds; it neither decodes nor verifies anything.
 * The stream section comes first, then one section for each kind of tag that was found.
 */
#include "audio/ape/APE_Report.h"

#include <string>

#include "audio/Audio_LeadingTag.h"
#include "audio/Audio_Report.h"
#include "audio/ape/APE_Reader.h"
#include "baselib/StringHelpers.h"
#include "baselib/text/TextLine.h"

void APE_Report::Print(const APE_Reader& reader, TextLine& out, bool checkErrors) {
  using Report = Audio_Report;
  // Md5Error is set only by a full Scan, so PrintInfo scans before it calls this.
  if (checkErrors && reader.Md5Error) {
    out.Add(u"APE file has an MD5 checksum error.");
    out.Add(std::u16string());
  }
  Report::Section(&out, u"APE FILE INFORMATIONS");
  Report::Row(&out, u"[*] %s %d byte(s)", u"Total file size", reader.Input() ? reader.Input()->Size : 0);
  Report::DurationRow(&out, reader.Duration);
  // The version is stored as one number in thousandths: 3990 splits into 3 and 990.
  Report::Row(&out, u"[*] %s v%d.%d", u"APE file version", reader.FileVersion / 1000, reader.FileVersion % 1000);
  Report::Row(&out, u"[*] %s %s", u"Compression level", APE_Reader::LevelName(reader.CompressionLevel));
  Report::Row(&out, u"[*] %s %d Hz", u"Sample rate", reader.SampleRate);
  Report::Row(&out, u"[*] %s %d bit", u"Bit per sample", reader.BitsPerSample);
  Report::Row(&out, u"[*] %s %d byte(s)", u"Byte per sample", reader.BytesPerSample);
  Report::Row(&out, u"[*] %s %d byte(s)", u"Byte per block", reader.BlockAlign);
  Report::Row(&out, u"[*] %s %d", u"Number of channel", reader.Channels);
  // A block holds one sample for every channel, so this count does not double for stereo.
  Report::Row(&out, u"[*] %s %d", u"Number of samples", reader.TotalBlocks);
  Report::Row(&out, u"[*] %s %d Kbit/s", u"Average bitrate", reader.AverageBitRate);
  Report::Row(&out, u"[*] %s %s", u"Has APE tag", BoolToText(reader.HasApeTag));
  Report::EndSection(&out);
  if (reader.HasApeTag) {
    reader.ApeTags.PrintInfo(&out);
    LogTagPosition(&out, &reader.ApeRange);
    Report::EndSection(&out);
  }
  // Tags after the first in front of the audio are listed in the same section, from ID3v2Further.
  if (reader.HasID3v2) {
    PrintID3v2Rows(&out, reader.ID3v2Tags, reader.ID3v2Unread);
    LogTagPosition(&out, &reader.ID3v2Range);
    PrintFurtherID3v2Rows(&out, reader.ID3v2Further);
    Report::EndSection(&out);
  }
}
