/*
 * Finds a lyrics block from its end: ReadAttempt expects the reader on the end marker, steps back
 * over the six size digits, jumps to the begin marker and then reads fields forward. AddField
 * stores each field and derives the LYR flags from it, while an IND field only sets
 * RandomSelection and is not kept. PrepareData rebuilds the block from the stored fields and puts
 * a new IND field, made from the three flags, in front of them.
 */
#include "baselib/tags/Lyrics_Tags.h"

#include <algorithm>
#include <cstring>

#include "baselib/files/CBinFile.h"
#include "baselib/tags/ReportRows.h"
#include "baselib/text/TextLine.h"
#include "baselib/StringHelpers.h"
#include "platform/CodePage.h"
#include "platform/Format.h"

namespace {

constexpr int64_t MaxFieldSize = 99999;   // five digits
constexpr int64_t MaxBlockSize = 999999;  // six digits
// "LYRICSBEGIN" and the IND field that every rendered block carries.
constexpr int64_t RenderedOverhead = 11 + 11;

// Folds ASCII letters only, so the result does not depend on the locale.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// The value of a run of decimal digits; -1 when any character is not a digit.
int64_t DigitsValue(std::string_view digits) {
  // Callers pass five or six characters, so the value cannot overflow.
  int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// A length of 0 succeeds without touching the file; a short read returns false.
bool ReadExactly(CBinFileReader& file, std::string& into, int64_t length) {
  into.assign(static_cast<size_t>(length), '\0');
  return length == 0 || file.Read(into.data(), static_cast<int>(length)) == length;
}

// "%0*d" of a value that fits the width.
std::string ZeroPadded(int64_t value, int width) {
  std::string text(static_cast<size_t>(width), '0');
  // Fills from the right: 42 in width 5 becomes "00042". A value too long for the width would lose
  // its leading digits, which is why PrepareData checks both limits first.
  for (int i = width - 1; i >= 0 && value > 0; --i, value /= 10) text[static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One or two digits starting at i; the index after them, or npos.
size_t SkipNumber(std::string_view text, size_t i) {
  // A third digit is left for the caller to trip over: in "[123:45]" the index returned points at
  // '3', not at the colon.
  size_t n = 0;
  while (i + n < text.size() && n < 2 && IsDigit(text[i + n])) ++n;
  return n == 0 ? std::string_view::npos : i + n;
}

}  // namespace

bool Lyrics_Tags::HasTimestamps(std::string_view text) {
  for (size_t open = text.find('['); open != std::string_view::npos; open = text.find('[', open + 1)) {
    size_t i = SkipNumber(text, open + 1);
    // A failed candidate only moves the search to the next '[', so "[x[01:23]" still counts as a
    // timestamp.
    if (i == std::string_view::npos || i >= text.size() || text[i] != ':') continue;
    i = SkipNumber(text, i + 1);
    if (i != std::string_view::npos && i < text.size() && text[i] == ']') return true;
  }
  return false;
}

void Lyrics_Tags::Clear() {
  FreeData();
  Fields.clear();
  HasLYR = 0;
  LYRTimestamps = 0;
  RandomSelection = 0;
}

bool Lyrics_Tags::IsEmpty() const { return Fields.empty(); }

bool Lyrics_Tags::AddField(std::string_view id, std::string data) {
  // Tested before anything is changed, so a refused field leaves the flags, the list and the
  // rendering alone.
  if (id.size() != 3) return false;
  if (EqualIgnoringCase(id, "LYR")) {
    HasLYR = 1;
    // The lyrics are text: a zero byte ends them.
    const std::string_view text(data.data(), std::min(data.find('\0'), data.size()));
    // Assigned rather than accumulated: with several LYR fields the last one added decides.
    LYRTimestamps = HasTimestamps(text) ? 1 : 0;
  }
  Fields.push_back(LyricsField{std::string(id), std::move(data)});
  FreeData();
  return true;
}

void Lyrics_Tags::FromAny(const ANY_Tags* tags) {
  // None of the neutral fields has a place here, so taking over other tags just empties the block;
  // null leaves it as it is.
  if (tags != nullptr) Clear();
}

ANY_Tags Lyrics_Tags::ToAny() const { return ANY_Tags(); }

int64_t Lyrics_Tags::ReadField(CBinFileReader& file, int64_t left) {
  if (left < FieldHeaderSize) return 0;
  std::string header;
  if (!ReadExactly(file, header, FieldHeaderSize)) return 0;
  // Sizes are plain digits; a size that runs past the block drops the field.
  const int64_t size = DigitsValue(std::string_view(header).substr(3, FieldSizeDigits));
  // The header's 8 bytes come out of the same allowance: with 20 bytes left, data of up to 12
  // bytes is accepted.
  if (size < 0 || size > left - FieldHeaderSize) return 0;
  std::string data;
  if (!ReadExactly(file, data, size)) return 0;

  const std::string_view rawId(header.data(), 3);
  // An id cut short by a zero byte has fewer than three characters, so AddField refuses it and the
  // walk over the fields ends.
  const std::string_view id = rawId.substr(0, std::min(rawId.find('\0'), rawId.size()));
  if (EqualIgnoringCase(id, "IND")) {
    // Only the third indicator is taken; the first two are worked out by AddField from the LYR
    // field itself.
    if (data.size() > 2) RandomSelection = data[2] == '1' ? 1 : 0;
  } else if (!AddField(id, std::move(data))) {
    return 0;
  }
  // At least 8 even for an empty field, so 0 can stand for failure.
  return FieldHeaderSize + size;
}

bool Lyrics_Tags::ReadAttempt(CBinFileReader& file, TagRange& range) {
  const int64_t s = file.Tell();
  std::string marker;
  if (!ReadExactly(file, marker, EndMarker.size()) || !EqualIgnoringCase(marker, EndMarker)) return false;
  if (s < SizeDigits || !file.Seek(s - SizeDigits, 0)) return false;
  std::string digits;
  if (!ReadExactly(file, digits, SizeDigits)) return false;
  // The -1 for a non-digit also falls under the minimum tested next.
  const int64_t n = DigitsValue(digits);
  // The size counts the begin marker, so anything smaller cannot hold one.
  if (n < static_cast<int64_t>(BeginMarker.size())) return false;
  // With the end marker at 5000 and a size of 200, the block begins at 5000 - 6 - 200 = 4794. The
  // marker's 9 bytes put the end at 5009, so the range is 4794 to 5008, 215 bytes.
  const int64_t begin = s - SizeDigits - n;
  if (begin < 0 || !file.Seek(begin, 0)) return false;
  if (!ReadExactly(file, marker, BeginMarker.size()) || !EqualIgnoringCase(marker, BeginMarker)) return false;

  // Old content goes only after both markers have matched; a failed try leaves the object
  // unchanged.
  Clear();
  const int64_t end = s + static_cast<int64_t>(EndMarker.size());
  for (int64_t left = n - static_cast<int64_t>(BeginMarker.size()); left > 0;) {
    const int64_t used = ReadField(file, left);
    // A bad field stops the walk but does not fail the read: earlier fields stay, and the range
    // still covers the whole block.
    if (used == 0) break;
    left -= used;
  }
  range.Start = begin;
  range.End = end - 1;
  range.Size = end - begin;
  return true;
}

void Lyrics_Tags::PrepareData() {
  // Freed before the limits are checked, so a block too large to write does not keep an outdated
  // rendering.
  FreeData();
  // Counts what ReadAttempt expects the six digits to count: begin marker and fields, but neither
  // the digits nor the end marker. One field of 20 bytes gives 22 + 8 + 20 = 50, written as
  // "000050", in a rendering of 65 bytes.
  int64_t size = RenderedOverhead;
  for (const LyricsField& field : Fields) {
    const int64_t length = static_cast<int64_t>(field.Data.size());
    if (length > MaxFieldSize) return;  // cannot be written in five digits
    size += FieldHeaderSize + length;
  }
  if (size > MaxBlockSize) return;  // nor the block in six

  auto append = [this](std::string_view bytes) {
    AppendData(bytes.data(), static_cast<int32_t>(bytes.size()));
  };
  ReserveData(size + SizeDigits + static_cast<int64_t>(EndMarker.size()));
  append(BeginMarker);
  append("IND00003");
  // The order matters: ReadField takes RandomSelection back from the third character.
  const char indicators[3] = {HasLYR ? '1' : '0', LYRTimestamps ? '1' : '0', RandomSelection ? '1' : '0'};
  append(std::string_view(indicators, 3));
  for (const LyricsField& field : Fields) {
    append(field.Id);
    append(ZeroPadded(static_cast<int64_t>(field.Data.size()), FieldSizeDigits));
    append(field.Data);
  }
  append(ZeroPadded(size, SizeDigits));
  append(EndMarker);
  Prepared = 1;
}

void Lyrics_Tags::PrintInfo(TextLine* out) const {
  if (out == nullptr) return;
  ReportRows::Title(out, u"LYRICS TAG INFORMATIONS");
  out->AddFormat(u"[*] %s v2.0", ReportRows::MainLabel(u"Lyrics version"));
  ReportRows::Flag(out, u"Has 'LYR' field", HasLYR != 0);
  ReportRows::Flag(out, u"Timestamp in 'LYR' field", LYRTimestamps != 0);
  ReportRows::Flag(out, u"Random selection", RandomSelection != 0);
  ReportRows::Number(out, u"Number of fields", FieldCount());
  ReportRows::Heading(out, u"Fields definition");
  for (const LyricsField& field : Fields) {
    const std::u16string label = ReportRows::SubLabel(std::string_view(field.Id));
    if (field.Data.empty()) {
      out->AddFormat(u"   [>] %s %s", label, ReportRows::None);
    } else {
      // Shown as 8-bit text in the system's code page, up to its first zero byte.
      const std::string_view data(field.Data.data(), std::min(field.Data.find('\0'), field.Data.size()));
      out->AddFormat(u"   [>] %s \"%s\"", label, AnsiToWide(data, CP_ANSI_DEFAULT));
    }
  }
}
