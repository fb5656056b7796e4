/*
 * Converts between the 128 bytes of an ID3v1 record and the neutral record kept in Fields.
 * ReadAttempt checks the signature and decodes the bytes into Fields, and PrepareData encodes
 * Fields into the data buffer that WritePrepared writes. FromAny and ToAny copy the neutral record
 * whole, so long texts stay intact in memory and are cut only when rendered. Changing Fields makes
 * an earlier rendering stale, which is why Clear, called before each refill, frees it.
 */
#include "baselib/tags/ID3v1_Tags.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "baselib/StringHelpers.h"
#include "baselib/files/CBinFile.h"
#include "baselib/tags/GenreTable.h"
#include "baselib/tags/ReportRows.h"
#include "baselib/text/TextLine.h"
#include "platform/Numbers.h"

namespace {

constexpr int Latin1Page = 1252;

// Record layout after the 3 bytes "TAG": offsets into the 125 bytes that follow.
constexpr int TitleAt = 0, ArtistAt = 30, AlbumAt = 60, YearAt = 90, CommentAt = 94;
// The comment is 28 bytes, not 30: it ends at 94 + 28 = 122, where the marker, the track and the
// genre take the last three of the 125 bytes.
constexpr int TextWidth = 30, YearWidth = 4, CommentWidth = 28;
constexpr int TrackMarkerAt = 122, TrackAt = 123, GenreAt = 124;
constexpr int BodySize = 125;

constexpr int32_t MaxYear = 9999;  // four digits
constexpr int32_t MaxTrack = 255;  // one byte

// A text that fills its field has no 0 byte after it, so the search is bounded by the width and
// the full width is then taken.
std::u16string ReadField(const uint8_t* bytes, int width) {
  const void* zero = std::memchr(bytes, 0, static_cast<size_t>(width));
  const size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - bytes)
                             : static_cast<size_t>(width);
  return AnsiToWide(std::string_view(reinterpret_cast<const char*>(bytes), length), Latin1Page);
}

// Needs a zeroed target: a short text leaves the bytes after it untouched. A title of 35
// characters is cut to its first 30 bytes and gets no terminator.
void WriteField(uint8_t* bytes, int width, std::u16string_view text) {
  const std::string encoded = WideToAnsi(text, Latin1Page);
  std::memcpy(bytes, encoded.data(), std::min(encoded.size(), static_cast<size_t>(width)));
}

// Folds A to Z only; accented letters must match exactly.
char16_t FoldAscii(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

}  // namespace

int32_t ID3v1_Tags::GenreIndex(std::u16string_view name) {
  if (name.empty()) return -1;
  std::u16string trimmed(name);
  // A name of blanks only becomes empty here and matches no entry. " rock " is found as 17.
  TrimBlanks(trimmed);
  for (int32_t i = 0; i < GenreCount; ++i) {
    if (EqualIgnoringCase(trimmed, GenreTable[static_cast<size_t>(i)])) return i;
  }
  return -1;
}

std::u16string_view ID3v1_Tags::GenreName(int32_t index) {
  if (index < 0 || index >= GenreCount) return {};
  return GenreTable[static_cast<size_t>(index)];
}

void ID3v1_Tags::Clear() {
  FreeData();
  Fields.Clear();
}

bool ID3v1_Tags::IsEmpty() const { return Fields.IsEmpty(); }

bool ID3v1_Tags::ReadAttempt(CBinFileReader& file, TagRange& range) {
  const int64_t start = file.Tell();
  std::array<uint8_t, RecordSize> record{};
  // Near the end of the file fewer than 128 bytes are left and the attempt fails. Search remembers
  // where the attempt began, so the reader may be left anywhere.
  if (file.Read(record.data(), RecordSize) != RecordSize) return false;
  if (std::memcmp(record.data(), "TAG", 3) != 0) return false;
  const uint8_t* body = record.data() + 3;

  // "APETAGEX" holds "TAG": an APE tag's header or footer is no ID3v1 record.
  if (start >= 3 && body[0] == 'E' && body[1] == 'X') {
    // For "APETAGEX" at offset 100 the match is at 103, and bytes 100 to 102 are compared with
    // "APE". The record is already in memory, so moving the reader does no harm. If these bytes
    // cannot be read, the record is accepted.
    char before[3] = {};
    if (file.Seek(start - 3, 0) && file.Read(before, 3) == 3 && std::memcmp(before, "APE", 3) == 0) {
      return false;
    }
  }

  Clear();
  range.Start = start;
  range.End = start + RecordSize - 1;
  range.Size = RecordSize;

  SetText(Fields.Title, ReadField(body + TitleAt, TextWidth));
  SetText(Fields.Artist, ReadField(body + ArtistAt, TextWidth));
  SetText(Fields.Album, ReadField(body + AlbumAt, TextWidth));
  // At most four characters are parsed, so the value fits 32 bits. A year of "0000" becomes -1,
  // the mark for no year.
  const int64_t year = ReadLeadingInt(ReadField(body + YearAt, YearWidth));
  Fields.Year = year > 0 ? static_cast<int32_t>(year) : -1;
  SetText(Fields.Comment, ReadField(body + CommentAt, CommentWidth));
  // Byte 126 is the track whatever byte 125 holds: an ID3v1.0 comment reaching into it
  // reads as a track number, as other readers do.
  Fields.Track = body[TrackAt] != 0 ? body[TrackAt] : -1;
  // Genre bytes from 126 up, NoGenre among them, give an empty name.
  SetText(Fields.Genre, GenreName(body[GenreAt]));
  return true;
}

void ID3v1_Tags::FromAny(const ANY_Tags* tags) {
  if (tags == nullptr) return;
  Clear();
  Fields = *tags;
  // The record has no place for an encoder text, so it is not kept.
  Fields.Encoder.clear();
}

ANY_Tags ID3v1_Tags::ToAny() const {
  ANY_Tags tags = Fields;
  // FromAny copied the caller's flags into Fields along with the texts; they are put back to their
  // defaults so that they do not travel on.
  const ANY_Tags defaults;
  tags.Unicode = defaults.Unicode;
  tags.WriteID3v1 = defaults.WriteID3v1;
  tags.WriteID3v2 = defaults.WriteID3v2;
  tags.WriteFlac = defaults.WriteFlac;
  tags.WriteApe = defaults.WriteApe;
  tags.WriteWma = defaults.WriteWma;
  return tags;
}

void ID3v1_Tags::PrepareData() {
  FreeData();
  // Starts as zeros, which pads short texts and stands for a missing year or track.
  std::array<uint8_t, BodySize> body{};
  WriteField(body.data() + TitleAt, TextWidth, Fields.Title);
  WriteField(body.data() + ArtistAt, TextWidth, Fields.Artist);
  WriteField(body.data() + AlbumAt, TextWidth, Fields.Album);
  WriteField(body.data() + CommentAt, CommentWidth, Fields.Comment);
  // A year or track that does not fit its field is left out rather than cut or wrapped.
  if (Fields.Year > 0 && Fields.Year <= MaxYear) {
    // A year below 1000 is padded with blanks on the left: 800 becomes " 800", which still fills
    // the four bytes.
    const std::string digits = WideToAnsi(Format(u"%4d", Fields.Year), Latin1Page);
    std::memcpy(body.data() + YearAt, digits.data(), std::min(digits.size(), size_t{YearWidth}));
  }
  if (Fields.Track > 0 && Fields.Track <= MaxTrack) {
    // The 0 byte before the track is what marks an ID3v1.1 record. A track of 300 fails the test
    // above, so both bytes stay 0 and it reads back as -1.
    body[TrackMarkerAt] = 0;
    body[TrackAt] = static_cast<uint8_t>(Fields.Track);
  }
  const int32_t genre = GenreIndex(Fields.Genre);
  // "Rock" is stored as 17. A name outside the table becomes 255 and is lost: reading the record
  // back gives an empty genre.
  body[GenreAt] = genre >= 0 ? static_cast<uint8_t>(genre) : NoGenre;

  // AppendData adds to the buffer, hence the FreeData at the start; 3 + 125 bytes make the full
  // record.
  AppendData("TAG", 3);
  AppendData(body.data(), BodySize);
  Prepared = 1;
}

void ID3v1_Tags::PrintInfo(TextLine* out) const {
  if (out == nullptr) return;
  ReportRows::Title(out, u"ID3v1 TAG INFORMATIONS");
  if (Fields.Track > 0) {
    out->AddFormat(u"[*] %s \"%02d\"", ReportRows::MainLabel(u"Track number"), Fields.Track);
  } else {
    ReportRows::Plain(out, u"Track number", ReportRows::None);
  }
  ReportRows::Text(out, u"Title", Fields.Title);
  ReportRows::Text(out, u"Artist", Fields.Artist);
  ReportRows::Text(out, u"Album", Fields.Album);
  const int32_t genre = GenreIndex(Fields.Genre);
  // A genre outside the table has no number to show, so its name is printed alone.
  if (genre >= 0) {
    out->AddFormat(u"[*] %s \"(%d) %s\"", ReportRows::MainLabel(u"Genre"), genre, Fields.Genre);
  } else {
    ReportRows::Text(out, u"Genre", Fields.Genre);
  }
  if (Fields.Year > 0) {
    out->AddFormat(u"[*] %s \"%d\"", ReportRows::MainLabel(u"Year"), Fields.Year);
  } else {
    ReportRows::Plain(out, u"Year", ReportRows::None);
  }
  ReportRows::Text(out, u"Comment", Fields.Comment);
}
