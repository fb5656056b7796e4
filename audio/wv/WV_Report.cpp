// The WavPack reader's report.
#include "audio/Audio_Report.h"
#include "audio/wv/WV_Reader.h"
#include "baselib/StringHelpers.h"
#include "baselib/text/TextLine.h"

namespace {

// Quality 1 and every value without a case of its own read as "Normal", in line with the field's
// default of 1.
const char16_t* QualityText(int quality) {
  switch (quality) {
    case 0: return u"Fast";
    case 2: return u"High";
    case 3: return u"Very high";
    default: return u"Normal";
  }
}

}  // namespace

bool WV_Reader::PrintInfo(TextLine* out, bool checkErrors) {
  // The scan comes before the test of out, so a caller may pass null just to get the result.
  // checkErrors true gives Scan(false), the full decode.
  const bool result = Scan(!checkErrors);
  if (!out) return result;
  using R = Audio_Report;
  if (InfoRead) {
    // The counters mean something only after a full scan. Without the Verified test, an untouched
    // SamplesDecoded of 0 would be reported as a stream cut short.
    if (checkErrors && Verified) {
      bool damaged = false;
      if (MD5Mismatch) {
        out->Add(u"WavPack file has an MD5 checksum error.");
        out->AddFormat(u"Original MD5: %s", DigestToText(StoredMD5, true));
        out->AddFormat(u"Computed MD5: %s", DigestToText(ComputedMD5, true));
        damaged = true;
      }
      if (DecodeErrors != 0) {
        out->AddFormat(u"WavPack file has %d damaged block(s).", DecodeErrors);
        damaged = true;
      }
      if (SamplesDecoded != NumSamples) {
        out->AddFormat(u"WavPack file decodes to %lld of its %lld samples.", static_cast<long long>(SamplesDecoded),
                       static_cast<long long>(NumSamples));
        damaged = true;
      }
      // The section is closed once after all damage lines, so an undamaged file gets no empty
      // section.
      if (damaged) R::EndSection(out);
    }
    if (CorrectionBeside) {
      out->Add(u"The correction file (.wvc) beside this file is not read: its audio is decoded lossy.");
      R::EndSection(out);
    }
    R::Section(out, u"WAVPACK FILE INFORMATIONS");
    R::Row(out, u"[*] %s %d byte(s)", u"Total file size", InputFile ? InputFile->Size : 0);
    R::DurationRow(out, Duration);
    R::Row(out, u"[*] %s v%d.0", u"Codec version", Version);
    R::Row(out, u"[*] %s %s", u"Encoding method", Lossless ? u"Lossless" : u"Lossy");
    R::Row(out, u"[*] %s %s", u"Encoding quality", QualityText(Quality));
    R::Row(out, u"[*] %s %s", u"Extra processing", BoolToText(Extra));
    R::Row(out, u"[*] %s %s", u"Self-extracting executable", BoolToText(SelfExtracting));
    R::Row(out, u"[*] %s %d error(s)", u"Number of errors", NumErrors);
    R::Row(out, u"[*] %s %lld samples", u"Number of samples", static_cast<long long>(NumSamples));
    R::Row(out, u"[*] %s %d Hz", u"Sample rate", SampleRate);
    R::Row(out, u"[*] %s %d bit", u"Bit per sample", BitsPerSample);
    R::Row(out, u"[*] %s %d byte(s)", u"Byte per sample", BytesPerSample);
    R::Row(out, u"[*] %s %s", u"Floating point", BoolToText(FloatData));
    R::Row(out, u"[*] %s %d channel(s)", u"Number of channel", Channels);
    // Ratio is a fraction and AverageBitrate is in bits per second: 0.6 prints as 60.00%, and
    // 800000 as 800.00 Kbps.
    R::Row(out, u"[*] %s %.02f%%", u"Compression ratio", Ratio * 100.0);
    R::Row(out, u"[*] %s %.02f Kbps", u"Average bitrate", AverageBitrate / 1000.0);
    R::Row(out, u"[*] %s %s", u"MD5 signture", DigestToText(StoredMD5, HasMD5));
    R::Row(out, u"[*] %s %s ", u"Has APE tag", BoolToText(HasApeTag));
  }
  // This stands outside the InfoRead block, so a tag is still printed when the stream information
  // could not be read.
  if (HasApeTag) {
    R::EndSection(out);
    ApeTags.PrintInfo(out);
    LogTagPosition(out, &ApeRange);
  }
  // Damage listed above does not change the return value, which is what Scan gave.
  return result;
}
