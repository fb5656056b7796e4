// The Ogg Vorbis report: the holes of the packet walk, the identification header's
// figures with the length, and the comment header.
#include "audio/Audio_Report.h"
#include "audio/ogg/OGG_Reader.h"
#include "baselib/text/TextLine.h"

namespace {

using R = Audio_Report;

// A rate of zero or below prints no row. The remainder is padded to three digits, so 96005 shows
// as 96.005 and not 96.5.
void BitrateRow(TextLine* out, const char16_t* label, long bitsPerSecond) {
  if (bitsPerSecond <= 0) return;
  R::Row(out, u"[*] %s %ld.%03ld Kbit/s", label, bitsPerSecond / 1000, bitsPerSecond % 1000);
}

}  // namespace

bool OGG_Reader::PrintInfo(TextLine* out, bool checkErrors) {
  // The scan comes first because it fills SyncErrors, TotalSamples and Duration, and it runs even
  // without an output, since its result is the return value. Once Scanned is set, a repeated call
  // reuses those figures.
  const bool damaged = Scan(!checkErrors);
  if (!out) return damaged;
  // Without checkErrors the holes go unlisted, yet the return value still reports them.
  if (checkErrors && !SyncErrors.empty()) {
    R::Section(out, u"OGG FILE PACKET ERRORS");
    for (const OggSyncError& error : SyncErrors) {
      out->AddFormat(u"Packet %lld on page %lld at granule position %lld has sync error.",
                     static_cast<long long>(error.PacketNumber), static_cast<long long>(error.PageNumber),
                     static_cast<long long>(error.Samples));
      // Scan sets this when the walk yields no further packet and stops there, so the entry it
      // adds is its last.
      if (error.Critical) out->Add(u"Last error was critical, file is broken!");
    }
    R::EndSection(out);
  }
  R::Section(out, u"OGG FILE INFORMATIONS");
  R::Row(out, u"[*] %s %lld byte(s)", u"Total file size", static_cast<long long>(InputFile ? InputFile->Size : 0));
  R::Row(out, u"[*] %s %d", u"Vorbis version", VorbisVersion());
  R::Row(out, u"[*] %s %u Hz", u"Samples frequency", SampleRate());
  R::Row(out, u"[*] %s %d channel(s)", u"Number of channel", Channels());
  BitrateRow(out, u"Minimum bitrate", BitrateLower());
  BitrateRow(out, u"Nominal bitrate", BitrateNominal());
  BitrateRow(out, u"Maximum bitrate", BitrateUpper());
  // This counts the samples before any end trim, while Duration leaves the trimmed ones out, so
  // the two can differ.
  R::Row(out, u"[*] %s %lld", u"Number of samples", static_cast<long long>(TotalSamples));
  R::DurationRow(out, Duration);
  R::EndSection(out);
  Tags.PrintInfo(out);
  R::EndSection(out);
  return damaged;
}
