// The WMA report: the File Properties and Stream Properties objects field by field, then
// the attribute tags.
#include <algorithm>
#include <chrono>

#include "audio/Audio_Report.h"
#include "audio/wma/WMA_Guids.h"
#include "audio/wma/WMA_Reader.h"
#include "baselib/StringHelpers.h"
#include "baselib/tags/LittleEndian.h"
#include "baselib/text/TextLine.h"
#include "platform/Format.h"

namespace {

using R = Audio_Report;

// The first three groups are little-endian numbers, the last eight bytes stand in file order:
// bytes 01 to 10 hex in turn give {04030201-0605-0807-090a-0b0c0d0e0f10}.
std::u16string GuidText(const uint8_t* g) {
  const std::u16string head = Format(u"{%08x-%04x-%04x-", GetLE32(g), GetLE16(g + 4), GetLE16(g + 6));
  std::u16string out = head + Format(u"%02x%02x-", g[8], g[9]);
  for (int i = 10; i < 16; ++i) out += Format(u"%02x", g[i]);
  return out + u"}";
}

// 100-nanosecond units since 1 January 1601 (UTC) as day/month/year at hh:mm:ss.mmm.
std::u16string DateText(uint64_t ticks) {
  using namespace std::chrono;
  // Dividing before the conversion keeps even the largest 64-bit value positive as an int64_t.
  const int64_t ms = static_cast<int64_t>(ticks / 10000);
  // Beyond the calendar's years, the last day it knows.
  const int64_t dayCount = std::min<int64_t>(ms / 86400000, 10000000);
  // Taken from ms and not from the limited day count, so a date beyond the limit still shows its
  // own time of day.
  const int64_t inDay = ms % 86400000;
  // 1601-01-01 lies 134774 days before 1970-01-01.
  const year_month_day date{sys_days{days{dayCount - 134774}}};
  // For 3723004 ms into the day: hour 1, 62 whole minutes leaving 2, 3723 seconds leaving 3, and 4
  // ms, printed as 01:02:03.004.
  return Format(u"%02d/%02d/%04d at %02d:%02d:%02d.%03d", static_cast<unsigned>(date.day()),
                    static_cast<unsigned>(date.month()), static_cast<int>(date.year()), inDay / 3600000,
                    inDay / 60000 % 60, inDay / 1000 % 60, inDay % 1000);
}

double TicksToMs(uint64_t ticks) { return static_cast<double>(ticks) / 10000.0; }

// Offsets count from the start of the object, its 24-byte head included. The reader keeps this
// object only at exactly 104 bytes, so the last field, four bytes at 100, ends with it.
void FilePropertiesSection(TextLine* out, const WMA_Reader& r) {
  const uint8_t* f = r.FileProperties.data();
  const uint32_t flags = GetLE32(f + 88);
  const uint32_t bitRate = GetLE32(f + 100);
  R::Section(out, u"WMA FILE PROPERTIES");
  R::Row(out, u"[*] %s %s", u"File GUID", GuidText(f + 24));
  R::Row(out, u"[*] %s %d byte(s)", u"File size", GetLE64(f + 40));
  R::Row(out, u"[*] %s %s", u"Creation date", DateText(GetLE64(f + 48)));
  R::Row(out, u"[*] %s %d", u"Data packets count", GetLE64(f + 56));
  // Added up by Scan from the packets, not read from this object, so it is 0 until Scan has run.
  R::DurationRow(out, u"Calc duration", r.Duration);
  R::DurationRow(out, u"Play duration", TicksToMs(GetLE64(f + 64)));
  R::DurationRow(out, u"Send duration", TicksToMs(GetLE64(f + 72)));
  // The field is in milliseconds already, so TicksToMs is not applied.
  R::DurationRow(out, u"Pre-roll time", static_cast<double>(GetLE64(f + 80)));
  R::Row(out, u"[*] %s %s", u"Broadcast flag", BoolToText((flags & 1) != 0));
  R::Row(out, u"[*] %s %s", u"Seekable flag", BoolToText((flags & 2) != 0));
  R::Row(out, u"[*] %s %d byte(s)", u"Min data packet size", GetLE32(f + 92));
  R::Row(out, u"[*] %s %d byte(s)", u"Max data packet size", GetLE32(f + 96));
  R::Row(out, u"[*] %s %d.%03d Kbit/s", u"Max bitrate", bitRate / 1000, bitRate % 1000);
  R::EndSection(out);
}

void StreamPropertiesSection(TextLine* out, const WMA_Reader& r) {
  const uint8_t* s = r.StreamProperties.data();
  const bool spread = std::equal(WMA_Guids::AudioSpread.begin(), WMA_Guids::AudioSpread.end(), s + 40);
  R::Section(out, u"WMA STREAM PROPERTIES");
  R::Row(out, u"[*] %s %s", u"Error correction type", spread ? u"ASF_Audio_Spread" : u"ASF_No_Error_Correction");
  R::DurationRow(out, u"Time offset", TicksToMs(GetLE64(s + 56)));
  // The top bit of the word whose low seven bits hold the stream number.
  R::Row(out, u"[*] %s %s", u"Is encrypted", BoolToText((GetLE16(s + 72) & 0x8000) != 0));
  R::Row(out, u"[*] %s 0x%08X", u"Compression format", r.StreamFormatTag());
  R::Row(out, u"[*] %s %d Hz", u"Samples frequency", r.StreamSampleRate());
  R::Row(out, u"[*] %s %d channel(s)", u"Number of channel", r.StreamChannels());
  R::Row(out, u"[*] %s %d bit", u"Bits per sample", r.StreamBitsPerSample());
  R::Row(out, u"[*] %s %d byte/s", u"Bytes per second", r.StreamAverageBytes());
  R::Row(out, u"[*] %s %d byte(s)", u"Block alignment", r.StreamBlockAlign());
  R::EndSection(out);
}

}  // namespace

// Scan comes first because the file section prints the Duration it sets; its verdict is returned
// unchanged. An object that was not kept is empty, and its section is left out.
bool WMA_Reader::PrintInfo(TextLine* out, bool checkErrors) {
  const bool damaged = Scan(!checkErrors);
  if (!FileProperties.empty()) FilePropertiesSection(out, *this);
  if (!StreamProperties.empty()) StreamPropertiesSection(out, *this);
  if (TagsFound && !Tags.IsEmpty()) Tags.PrintInfo(out);
  return damaged;
}
