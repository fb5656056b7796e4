/*
 * Parses an xmcd text file in one pass and builds a cue sheet from the result. The constructor
 * sorts lines into comments and data: comments supply the disc length and the track offsets, data
 * lines fill the parallel Keys and Values lists. It closes the reader and sets Valid only at the
 * end, and ToCue refuses to work without it. ToCue then makes one track per offset and spreads the
 * stored values over the sheet, its tracks and their REM lines.
 */
#include "baselib/cue/XMCD2CUE.h"

#include <climits>

#include "baselib/cue/CUE_SheetParser.h"
#include "baselib/cue/CueText.h"
#include "platform/Numbers.h"

namespace {

bool IsBlankOrTab(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view SkipBlanks(std::u16string_view text) {
  while (!text.empty() && IsBlankOrTab(text.front())) text.remove_prefix(1);
  return text;
}

// The comment's first word (up to a blank or tab).
std::u16string_view FirstWord(std::u16string_view comment) {
  comment = SkipBlanks(comment);
  size_t end = 0;
  while (end < comment.size() && !IsBlankOrTab(comment[end])) ++end;
  return comment.substr(0, end);
}

// The label of a comment such as "\tTrack frame offsets:" or " Disc length: 2710 seconds":
// after one or more blanks, tabs or commas, up to a line feed, comma, tab or colon.
// `rest` gets what follows the label. False when either part is missing.
bool CommentLabel(std::u16string_view comment, std::u16string_view& label, std::u16string_view& rest) {
  size_t i = 0;
  while (i < comment.size() && (comment[i] == u'\t' || comment[i] == u',' || comment[i] == u' ')) ++i;
  if (i == 0) return false;
  const size_t begin = i;
  while (i < comment.size() && comment[i] != u'\n' && comment[i] != u',' && comment[i] != u'\t' && comment[i] != u':')
    ++i;
  if (i == begin) return false;
  label = comment.substr(begin, i - begin);
  rest = comment.substr(i);
  return true;
}

// A decimal number as "%d" reads it (leading white space, a sign, digits); false when no
// digit follows or the value does not fit an int.
bool ScanNumber(std::u16string_view text, int& value) {
  while (!text.empty() && (IsBlankOrTab(text.front()) || text.front() == u'\n' || text.front() == u'\r'))
    text.remove_prefix(1);
  size_t consumed = 0;
  const int64_t number = ReadLeadingInt(text, &consumed);
  // A zero counts only when the last character read is a 0, so a lone sign is not taken for a
  // number.
  if (consumed == 0 || (number == 0 && text[consumed - 1] != u'0')) return false;
  if (number > INT_MAX || number < INT_MIN) return false;
  value = static_cast<int>(number);
  return true;
}

// The 0-based track index that follows a key such as "TTITLE12"; -1 when unreadable.
int TrackNumberAfter(std::u16string_view key, size_t prefix) {
  const std::optional<int64_t> n = ParseInt(key.substr(prefix));
  return n && *n >= 0 && *n <= INT_MAX ? static_cast<int>(*n) : -1;
}

}  // namespace

XMCD2CUE::XMCD2CUE(std::u16string_view path) {
  Reset();
  if (path.empty()) return;
  Path = std::u16string(path);
  if (!Reader.Open(Path, 1252, TE_Detect)) return;

  std::u16string text;
  LineKind kind;
  // The first line that is not blank decides: it must be a comment whose first word is xmcd in
  // lower case, or nothing more is read.
  do kind = ReadLine(text);
  while (kind == LineKind::Blank);
  if (kind == LineKind::Comment && FirstWord(text) == u"xmcd") {
    SeenXmcd = true;
    while (kind != LineKind::End) {
      if (kind == LineKind::Comment) {
        if (!SeenLength) SeenLength = ParseDiscLength(text);
        // A label with no offsets under it leaves SeenOffsets false, so a later label is tried
        // again.
        if (!SeenOffsets && IsOffsetsLabel(text)) {
          if (!ReadOffsets(kind, text)) break;  // not a disc's offsets: not xmcd
          continue;  // the line that ended the list is processed like any other
        }
      } else if (kind == LineKind::Data) {
        AddKeyValue(text);
      }
      kind = ReadLine(text);
    }
  }
  Reader.Close();
  // Keys are not required: a disc with a length and offsets but no titles is valid.
  Valid = SeenXmcd && SeenLength && SeenOffsets && !BadOffsets;
}

void XMCD2CUE::Reset() {
  Valid = SeenXmcd = SeenLength = SeenOffsets = BadOffsets = false;
  DiscLength = 0;
  TrackCount = 0;
  Offsets.clear();
  Keys.Clear();
  Values.Clear();
  Path.clear();
}

XMCD2CUE::LineKind XMCD2CUE::ReadLine(std::u16string& text) {
  std::u16string line;
  if (!Reader.ReadLine(line, MaxLineLength + 1)) return LineKind::End;
  size_t begin = 0;
  while (begin < line.size() && (line[begin] == u'\t' || line[begin] == u'\n' || line[begin] == u' ')) ++begin;
  size_t end = line.size();
  // Trailing blanks stay, since a value split across lines may need the one at its end when the
  // parts are joined.
  if (end > begin && line[end - 1] == u'\n') --end;
  if (begin >= end) return LineKind::Blank;
  if (line[begin] == u'#') {
    text = line.substr(begin + 1, end - begin - 1);
    return LineKind::Comment;
  }
  text = line.substr(begin, end - begin);
  return LineKind::Data;
}

bool XMCD2CUE::ParseDiscLength(std::u16string_view comment) {
  std::u16string_view label, rest;
  if (!CommentLabel(comment, label, rest) || rest.empty()) return false;
  int seconds = 0;
  // rest starts with the character that ended the label, so one is dropped: " Disc length: 2710
  // seconds" leaves " 2710 seconds" and gives 2710.
  if (!ScanNumber(rest.substr(1), seconds) || seconds <= 0) return false;
  if (!BeginsWithNoCase(label, u"Disc length")) return false;
  DiscLength = seconds;
  return true;
}

bool XMCD2CUE::IsOffsetsLabel(std::u16string_view comment) const {
  std::u16string_view label, rest;
  return CommentLabel(comment, label, rest) && BeginsWithNoCase(label, u"Track frame offsets");
}

bool XMCD2CUE::ReadOffsets(LineKind& kind, std::u16string& text) {
  std::vector<int> offsets;
  for (;;) {
    kind = ReadLine(text);
    if (kind == LineKind::Blank) continue;
    int offset = 0;
    // A bare # or a number of 0 or less ends the list normally, while 149 fails the whole file for
    // lying inside the lead-in.
    if (kind != LineKind::Comment || !ScanNumber(text, offset) || offset <= 0) break;
    // A disc's tracks start after the lead-in, in order, and there are at most 99.
    if (offset < LeadIn || (!offsets.empty() && offset <= offsets.back()) ||
        static_cast<int>(offsets.size()) >= MaxTracks) {
      BadOffsets = true;
      return false;
    }
    offsets.push_back(offset);
  }
  if (!offsets.empty()) {
    Offsets = std::move(offsets);
    TrackCount = static_cast<int>(Offsets.size());
    SeenOffsets = true;
  }
  return true;
}

void XMCD2CUE::AddKeyValue(std::u16string_view line) {
  // Only the first = separates, so a value may contain others; a line without one is dropped.
  const size_t equals = line.find(u'=');
  if (equals == std::u16string_view::npos) return;
  const std::u16string key(line.substr(0, equals));
  const std::u16string_view value = line.substr(equals + 1);
  // A repeated key continues the value (long titles are split across lines).
  for (int i = 0; i < Keys.Count(); ++i)
    if (Keys.Lines[i] == key) {
      // "TTITLE0=Long " followed by "TTITLE0=name" becomes one entry, "Long name".
      Values.Lines[i] += value;
      return;
    }
  // Keys and Values must grow together, as entry i of one belongs to entry i of the other.
  Keys.Add(key);
  Values.Add(std::u16string(value));
}

void XMCD2CUE::SplitArtistTitle(std::u16string_view text, std::u16string& artist, std::u16string& title) {
  const size_t cut = text.find(u" / ");
  if (cut == std::u16string_view::npos) {
    artist = title = std::u16string(text);
    return;
  }
  // "A / B / C" gives artist "A" and title "B / C"; the 3 below skips the separator.
  artist = std::u16string(text.substr(0, cut));
  title = std::u16string(text.substr(cut + 3));
}

bool XMCD2CUE::ToCue(CUE_SheetParser* sheet, std::u16string_view audioPath) {
  // Checked before Clear, so an invalid description leaves the caller's sheet as it was.
  if (!Valid || !sheet) return false;
  sheet->Clear(true);
  CUE_File* file = sheet->AddFile(audioPath, CUE_FT_Wave);
  if (!file) return false;
  sheet->Source.SetPath(Path);
  // Disc offsets include the lead-in, cue times count from the file's start: 150 becomes frame 0
  // and 18150 becomes frame 18000.
  for (int i = 0; i < TrackCount; ++i)
    if (CUE_Track* track = file->AddTrack(i + 1, CUE_TT_Audio)) track->AddIndex(1, Offsets[i] - LeadIn);

  sheet->Rem.Add(u"*");
  for (int i = 0; i < Keys.Count(); ++i) {
    const std::u16string& key = Keys.Lines[i];
    const std::u16string& value = Values.Lines[i];
    auto discRem = [&](const char16_t* format) {
      if (!value.empty()) sheet->Rem.AddFormat(format, value);
    };
    // Keys match by prefix in any case, and one that fits no branch is ignored.
    if (BeginsWithNoCase(key, u"DISCID")) {
      discRem(u" DISC ID = '%s'");
    } else if (BeginsWithNoCase(key, u"DYEAR")) {
      discRem(u" DISC YEAR = '%s'");
    } else if (BeginsWithNoCase(key, u"DGENRE")) {
      discRem(u" DISC GENRE = '%s'");
    } else if (BeginsWithNoCase(key, u"EXTD")) {
      discRem(u" EXTENDED DATA = '%s'");
    } else if (BeginsWithNoCase(key, u"EXTT")) {
      // Key indexes start at 0 while track numbers start at 1, so EXTT0 belongs to track 1; an
      // index past the last offset is skipped.
      const int n = TrackNumberAfter(key, 4);
      if (n >= 0 && n < TrackCount && !value.empty())
        file->GetTrack(n)->Rem.AddFormat(u" EXTENDED DATA = '%s'", value);
    } else if (BeginsWithNoCase(key, u"PLAYORDER")) {
      discRem(u" PLAYORDER = '%s'");
    } else if (BeginsWithNoCase(key, u"DTITLE")) {
      std::u16string artist, title;
      // Without a separator the disc's performer and title both get the whole text, unlike a track
      // title below, which then leaves the performer alone.
      SplitArtistTitle(value, artist, title);
      sheet->Performer = artist;
      sheet->Title = title;
    } else if (BeginsWithNoCase(key, u"TTITLE")) {
      const int n = TrackNumberAfter(key, 6);
      if (n < 0 || n >= TrackCount) continue;
      CUE_Track* track = file->GetTrack(n);
      // "Artist / Title" names both; a plain text is the title alone.
      const size_t cut = value.find(u" / ");
      if (cut == std::u16string::npos) {
        track->Title = value;
      } else {
        std::u16string artist, title;
        SplitArtistTitle(value, artist, title);
        track->Performer = artist;
        track->Title = title;
      }
    }
  }
  sheet->Rem.Add(u"*");
  return true;
}
