/*
 * Holds a vendor string and an ordered list of name/value comments, and moves them between a file,
 * the neutral record and a rendered byte buffer. ReadBlock limits the inherited Read by setting
 * BlockEnd, which ReadAttempt turns into the bound of its cursor. A body is taken whole or not at
 * all: a failed attempt leaves the object empty. Methods that change the content call FreeData,
 * since the rendering no longer matches it, and PrepareData has to run again to rebuild it.
 */
#include "baselib/tags/Vorbis_Tags.h"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>

#include "baselib/StringHelpers.h"
#include "baselib/files/CBinFile.h"
#include "baselib/tags/LittleEndian.h"
#include "baselib/tags/ReportRows.h"
#include "baselib/tags/TagFileCursor.h"
#include "baselib/tags/TagText.h"
#include "baselib/text/TextLine.h"
#include "platform/TextCase.h"
#include "platform/Format.h"

namespace {

// A length-prefixed UTF-8 string; an embedded 0 byte ends the text.
std::optional<std::u16string> ReadString(TagFileCursor& cursor) {
  const std::optional<uint32_t> length = cursor.ReadUInt32LE();
  if (!length) return std::nullopt;
  const std::optional<std::string> bytes = cursor.ReadBytes(*length);
  if (!bytes) return std::nullopt;
  // The whole stated length has been consumed by now, so the cursor stands at the next field even
  // when the text is cut short here.
  const size_t zero = bytes->find('\0');
  return Utf8ToWide(zero == std::string::npos ? std::string_view(*bytes) : std::string_view(*bytes).substr(0, zero));
}

void AppendLength(Base_Container& out, size_t length) {
  uint8_t b[4];
  PutLE(b, length, 4);
  out.AppendData(b, 4);
}

void AppendString(Base_Container& out, const std::string& bytes) {
  AppendLength(out, bytes.size());
  out.AppendData(bytes.data(), static_cast<int32_t>(bytes.size()));
}

}  // namespace

void Vorbis_Tags::Clear() {
  FreeData();
  Vendor.clear();
  Comments.clear();
}

bool Vorbis_Tags::IsEmpty() const { return Vendor.empty() && Comments.empty(); }

void Vorbis_Tags::SetVendor(std::u16string_view vendor) {
  Vendor.assign(vendor);
  FreeData();
}

bool Vorbis_Tags::AddComment(std::u16string_view name, std::u16string_view value) {
  // Both the copies and the growth of the list can throw. The rendering is dropped only after the
  // comment is in, so a failed add leaves the list and the rendering as they were.
  try {
    Comment comment{std::u16string(name), std::u16string(value)};
    UpperCaseText(comment.Name);
    Comments.push_back(std::move(comment));
  } catch (const std::bad_alloc&) {
    return false;
  }
  FreeData();
  return true;
}

void Vorbis_Tags::RemoveEmptyValues() {
  std::erase_if(Comments, [](const Comment& comment) { return comment.Value.empty(); });
  FreeData();
}

// The pointer leads into Comments, as do those from GetValue and FindComment; adding, removing or
// clearing comments can leave it dangling.
const std::u16string* Vorbis_Tags::GetName(int32_t index) const {
  return index >= 0 && index < GetCommentCount() ? &Comments[static_cast<size_t>(index)].Name : nullptr;
}

const std::u16string* Vorbis_Tags::GetValue(int32_t index) const {
  return index >= 0 && index < GetCommentCount() ? &Comments[static_cast<size_t>(index)].Value : nullptr;
}

const std::u16string* Vorbis_Tags::FindComment(std::u16string_view name) const {
  for (const Comment& comment : Comments) {
    if (EqualsNoCase(comment.Name, name)) return &comment.Value;
  }
  return nullptr;
}

bool Vorbis_Tags::ReadAttempt(CBinFileReader& file, TagRange& range) {
  Clear();
  const int64_t s = file.Tell();
  // BlockEnd is -1 outside ReadBlock, and then the file's size is the only limit.
  TagFileCursor cursor(file, BlockEnd >= 0 ? BlockEnd : file.Size);
  try {
    std::optional<std::u16string> vendor = ReadString(cursor);
    if (!vendor) return false;
    Vendor = std::move(*vendor);
    // With 40 bytes left after the count, at most 10 comments are accepted.
    const std::optional<uint32_t> count = cursor.ReadUInt32LE();
    // A count that the bytes left cannot hold is refused before anything is allocated.
    if (!count || *count > cursor.Left() / MinCommentSize) {
      Clear();
      return false;
    }
    for (uint32_t i = 0; i < *count; ++i) {
      const std::optional<std::u16string> text = ReadString(cursor);
      // Only the first "=" splits: "A=B=C" becomes name "A" with value "B=C". Text without "=" is
      // kept as a name with an empty value.
      const size_t equals = text ? text->find(u'=') : std::u16string::npos;
      const bool added = text && (equals == std::u16string::npos
                                      ? AddComment(*text, std::u16string_view())
                                      : AddComment(std::u16string_view(*text).substr(0, equals),
                                                   std::u16string_view(*text).substr(equals + 1)));
      if (!added) {
        Clear();
        return false;
      }
    }
  } catch (const std::bad_alloc&) {
    Clear();
    return false;
  }
  // The end is inclusive: a body read from 100 up to position 150 gives End 149 and Size 50.
  const int64_t after = file.Tell();
  range.Start = s;
  range.End = after - 1;
  range.Size = after - s;
  return true;
}

bool Vorbis_Tags::ReadBlock(CBinFileReader* file, TagRange* range, int64_t blockLength) {
  if (file == nullptr || !file->IsOpen) return false;
  const int64_t start = file->Tell();
  // A negative length counts as 0, and a block said to run past the file is cut at the file's end.
  const int64_t end = std::min(start + std::max<int64_t>(blockLength, 0), file->Size);
  BlockEnd = end;
  const bool ok = Read(file, range, TagDirection::Here, 0);
  // Without this reset a later plain Read would still be held to this block's end.
  BlockEnd = -1;
  file->Seek(end, 0);
  return ok;
}

// A null record changes nothing. Empty text fields still become comments such as "TITLE=", which
// RemoveEmptyValues can drop afterwards; Track and Year are left out unless positive. Track 7 is
// written as "07".
void Vorbis_Tags::FromAny(const ANY_Tags* tags) {
  if (tags == nullptr) return;
  Clear();
  if (tags->Track > 0) AddComment(u"TRACKNUMBER", Format(u"%02d", tags->Track));
  if (tags->Year > 0) AddComment(u"DATE", Format(u"%d", tags->Year));
  AddComment(u"TITLE", tags->Title);
  AddComment(u"ARTIST", tags->Artist);
  AddComment(u"ALBUM", tags->Album);
  AddComment(u"GENRE", tags->Genre);
  AddComment(u"COMMENT", tags->Comment);
  SetVendor(tags->Encoder);
}

ANY_Tags Vorbis_Tags::ToAny() const {
  // The names are matched to the TagFieldNames members by position, so their order here must
  // follow that struct. When a name occurs more than once, FindComment supplies the first.
  ANY_Tags tags = TagsFromFields({u"TRACKNUMBER", u"DATE", u"TITLE", u"ARTIST", u"ALBUM", u"GENRE", u"COMMENT"},
                                 [this](std::u16string_view name) -> std::u16string_view {
                                   const std::u16string* found = FindComment(name);
                                   return found ? std::u16string_view(*found) : std::u16string_view();
                                 });
  ANY_Tags::SetText(tags.Encoder, Vendor);
  return tags;
}

void Vorbis_Tags::PrepareData() {
  FreeData();
  std::vector<std::string> texts;
  texts.reserve(Comments.size() + 1);
  // The texts are converted before anything is written because the length prefixes count UTF-8
  // bytes, not UTF-16 units. The vendor takes index 0, so the comments start at 1.
  texts.push_back(WideToUtf8(Vendor));
  int64_t size = 4 + 4;
  for (const Comment& comment : Comments) texts.push_back(WideToUtf8(comment.Name) + "=" + WideToUtf8(comment.Value));
  for (const std::string& text : texts) size += 4 + static_cast<int64_t>(text.size());
  // Every length field has 32 bits; the rendering buffer refuses anything near that anyway.
  if (size > std::numeric_limits<int32_t>::max()) return;
  ReserveData(size);
  AppendString(*this, texts[0]);
  // The comment count stands between the vendor string and the first comment, the order in which
  // ReadAttempt takes them back.
  AppendLength(*this, Comments.size());
  for (size_t i = 1; i < texts.size(); ++i) AppendString(*this, texts[i]);
  Prepared = 1;
}

void Vorbis_Tags::PrintInfo(TextLine* out) const {
  if (out == nullptr) return;
  ReportRows::Title(out, u"VORBIS COMMENT INFORMATIONS");
  out->AddFormat(u"[*] %s \"%s\"", ReportRows::MainLabel(u"Vendor String"), Vendor);
  ReportRows::Number(out, u"Number of comments", GetCommentCount());
  ReportRows::Heading(out, u"Comments definition");
  for (const Comment& comment : Comments) {
    out->AddFormat(u"   [>] %s \"%s\"", ReportRows::SubLabel(comment.Name), comment.Value);
  }
}
