/*
 * Reads, edits and renders the two ASF tag objects: five fixed text fields in one, a list of typed
 * descriptors in the other. Read scans the file with ReadAttempt, which records offsets in
 * ContentAt and ExtendedAt, while ReadAt is handed those offsets; both then go through ReadFound,
 * which clears the old content and parses whichever objects have an offset. PrepareData writes
 * both objects, even when they are empty. It states sizes before the data they describe, so the
 * length helpers and the append helpers must agree byte for byte.
 */
#include "baselib/tags/WMA_Tags.h"

#include <algorithm>
#include <cstring>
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

// The bytes stand in file order, because ReadAttempt compares them with raw file bytes and
// PrepareData writes them unchanged. The first three groups of the GUID text in the header are
// therefore byte-reversed here.
const WMA_Tags::Guid WMA_Tags::ContentDescriptionGuid = {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                                         0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
const WMA_Tags::Guid WMA_Tags::ExtendedContentDescriptionGuid = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                                                 0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};

namespace {

constexpr int FieldCount = 5;          // title, author, copyright, description, rating
constexpr size_t NumberBytes = 8;      // the most a numeric value holds
// 24 + 2 * 5 = 34 bytes: the object header and the five 16-bit lengths that come before the texts.
constexpr int64_t ContentFixedSize = WMA_Tags::ObjectHeaderSize + 2 * FieldCount;
// 24 + 2 = 26 bytes: the object header and the 16-bit descriptor count.
constexpr int64_t ExtendedFixedSize = WMA_Tags::ObjectHeaderSize + 2;

// A UTF-16LE field of `length` bytes: absent for length 0, else the units up to the
// first 0 unit (an odd last byte dropped). False when the bytes are not there.
bool ReadWideField(TagFileCursor& cursor, uint16_t length, std::optional<std::u16string>& out) {
  // Absent and empty differ: length 0 leaves out without a value, while a field holding just a
  // terminator gives an empty string.
  out.reset();
  if (length == 0) return true;
  const std::optional<std::string> bytes = cursor.ReadBytes(length);
  if (!bytes) return false;
  std::u16string text;
  const auto* b = reinterpret_cast<const uint8_t*>(bytes->data());
  // Five bytes yield the units at 0 and 2. All the bytes were consumed above, so stopping early
  // does not shift the next field.
  for (size_t i = 0; i + 1 < bytes->size(); i += 2) {
    const char16_t unit = static_cast<char16_t>(GetLE16(b + i));
    if (unit == 0) break;
    text.push_back(unit);
  }
  out = std::move(text);
  return true;
}

// Reads the header of the object at `at`, leaving the reader at its body. The object
// ends where its stated size says when that is plausible, else at the file's end.
bool EnterObject(CBinFileReader& file, int64_t at, int64_t& end) {
  // Steps over the 16-byte GUID to the size field; reading that leaves the reader 24 bytes in,
  // where the body starts.
  if (!file.Seek(at + 16, 0)) return false;
  TagFileCursor header(file, file.Size);
  const std::optional<uint64_t> size = header.ReadUInt64LE();
  if (!size) return false;
  // The size counts from the object's start and includes its 24-byte header. Comparing it with the
  // bytes left before adding it to the offset keeps a huge value from overflowing the sum.
  const bool plausible = *size >= static_cast<uint64_t>(WMA_Tags::ObjectHeaderSize) &&
                         *size <= static_cast<uint64_t>(file.Size - at);
  end = plausible ? at + static_cast<int64_t>(*size) : file.Size;
  return true;
}

// The bytes a string takes in the file: its characters (cut to fit the 16-bit length)
// and the terminator.
uint16_t WideLength(std::u16string_view text) {
  // The longest case is 2 * 32766 + 2 = 65534, which still fits 16 bits. "ab" takes 6 bytes.
  return static_cast<uint16_t>(2 * CutAtCharBoundary(text, WMA_Tags::MaxStringChars).size() + 2);
}

// Writes the low bytes of value in little-endian order; bytes must not exceed the 8 that b holds.
void AppendNumber(Base_Container& out, uint64_t value, size_t bytes) {
  uint8_t b[8];
  PutLE(b, value, bytes);
  out.AppendData(b, static_cast<int32_t>(bytes));
}

void AppendWide(Base_Container& out, std::u16string_view text) {
  // The cut must be the same as in WideLength, or the length written ahead of the text would not
  // match it.
  for (char16_t unit : CutAtCharBoundary(text, WMA_Tags::MaxStringChars)) AppendNumber(out, unit, 2);
  AppendNumber(out, 0, 2);
}

// Bytes of a numeric value in the file, by type; 0 for a type that holds no number.
size_t NumberLength(uint16_t type) {
  switch (type) {
    // A Bool takes 4 bytes in a descriptor, the same as a Dword.
    case WMA_Tags::BoolType:
    case WMA_Tags::DwordType: return 4;
    case WMA_Tags::QwordType: return 8;
    case WMA_Tags::WordType: return 2;
    default: return 0;
  }
}

// Must give exactly the number of bytes PrepareData writes for the value. The cast holds for byte
// arrays up to MaxBytesLength, the limit AddBytesDescriptor applies; an unknown type has length 0
// and no value bytes.
uint16_t ValueLength(const WMA_Tags::Descriptor& d) {
  if (d.Type == WMA_Tags::StringType) return WideLength(d.Text);
  if (d.Type == WMA_Tags::BytesType) return static_cast<uint16_t>(d.Bytes.size());
  return static_cast<uint16_t>(NumberLength(d.Type));
}

// Relies on the four numeric types having the adjacent values 2 to 5; a new type needs a look here
// and in NumberLength.
bool IsNumberType(uint16_t type) { return type >= WMA_Tags::BoolType && type <= WMA_Tags::WordType; }

// Track and year: the leading number of a text, the low 32 bits of a number.
int32_t DescriptorNumber(const WMA_Tags::Descriptor* d) {
  if (d == nullptr) return -1;
  if (d->Type == WMA_Tags::StringType) return LeadingTagNumber(d->Text);
  // A stored 0xFFFFFFFF turns into -1 in this cast before SafeNumber sees it.
  if (IsNumberType(d->Type)) return ANY_Tags::SafeNumber(static_cast<int32_t>(static_cast<uint32_t>(d->Number)));
  return -1;
}

}  // namespace

void WMA_Tags::FreeAll() {
  Title.clear();
  Author.clear();
  Copyright.clear();
  Description.clear();
  Rating.clear();
  Descriptors.clear();
}

void WMA_Tags::Clear() {
  FreeData();
  FreeAll();
}

bool WMA_Tags::IsEmpty() const {
  return Title.empty() && Author.empty() && Copyright.empty() && Description.empty() && Rating.empty() &&
         Descriptors.empty();
}

void WMA_Tags::AddDescriptor(Descriptor descriptor) {
  // The cap exists because PrepareData writes the descriptor count in 16 bits. A refused
  // descriptor leaves the rendering alone.
  if (descriptor.Name.empty() || Descriptors.size() >= MaxDescriptors) return;
  Descriptors.push_back(std::move(descriptor));
  FreeData();
}

void WMA_Tags::AddStringDescriptor(std::u16string_view name, std::u16string_view text) {
  Descriptor d;
  d.Name.assign(name);
  d.Type = StringType;
  d.Text.assign(text);
  AddDescriptor(std::move(d));
}

void WMA_Tags::SetStringDescriptor(std::u16string_view name, std::u16string_view text) {
  const int32_t at = FindDescriptor(name);
  if (at < 0) return AddStringDescriptor(name, text);
  // The name keeps the case it was stored with. The other value members are reset so that nothing
  // of the former type lingers beside the text.
  Descriptor& d = Descriptors[static_cast<size_t>(at)];
  d.Type = StringType;
  d.Text.assign(text);
  d.Bytes.clear();
  d.Number = 0;
  FreeData();
}

void WMA_Tags::AddBytesDescriptor(std::u16string_view name, const uint8_t* bytes, size_t length) {
  if (bytes == nullptr || length == 0 || length > MaxBytesLength) return;
  Descriptor d;
  d.Name.assign(name);
  d.Type = BytesType;
  d.Bytes.assign(bytes, bytes + length);
  AddDescriptor(std::move(d));
}

void WMA_Tags::AddDwordDescriptor(std::u16string_view name, uint32_t number) {
  Descriptor d;
  d.Name.assign(name);
  d.Type = DwordType;
  d.Number = number;
  AddDescriptor(std::move(d));
}

// With duplicate names the earliest wins, so later ones can be reached only by index. The index
// goes stale once the list is cleared or refilled.
int32_t WMA_Tags::FindDescriptor(std::u16string_view name) const {
  for (size_t i = 0; i < Descriptors.size(); ++i) {
    if (EqualsNoCase(Descriptors[i].Name, name)) return static_cast<int32_t>(i);
  }
  return -1;
}

const WMA_Tags::Descriptor* WMA_Tags::GetDescriptor(int32_t index) const {
  return index >= 0 && index < GetDescriptorCount() ? &Descriptors[static_cast<size_t>(index)] : nullptr;
}

bool WMA_Tags::ReadAttempt(CBinFileReader& file, TagRange&) {
  const int64_t at = file.Tell();
  Guid id{};
  // Fewer than 16 bytes at the end of the file simply count as no match.
  if (file.Read(id.data(), static_cast<int>(id.size())) == static_cast<int>(id.size())) {
    // The first sighting of each GUID is kept; a later match does not move it.
    if (ContentAt < 0 && id == ContentDescriptionGuid) ContentAt = at;
    if (ExtendedAt < 0 && id == ExtendedContentDescriptionGuid) ExtendedAt = at;
  }
  return ContentAt >= 0 && ExtendedAt >= 0;
}

bool WMA_Tags::ReadContentDescription(CBinFileReader& file, int64_t at, int64_t& end) {
  if (!EnterObject(file, at, end)) return false;
  // The cursor is bound to the object's end, so lengths inside the object are not followed into
  // the data after it. The same end goes back to ReadFound for the range.
  TagFileCursor cursor(file, end);
  uint16_t lengths[FieldCount];
  // All five lengths come before the first text, so they have to be collected before any field can
  // be read.
  for (uint16_t& length : lengths) {
    const std::optional<uint16_t> value = cursor.ReadUInt16LE();
    if (!value) return false;
    length = *value;
  }
  // The order is that of the file and must match the array in PrepareData.
  std::u16string* fields[FieldCount] = {&Title, &Author, &Copyright, &Description, &Rating};
  for (int i = 0; i < FieldCount; ++i) {
    std::optional<std::u16string> text;
    if (!ReadWideField(cursor, lengths[i], text)) return false;
    // A field of length 0 stays empty, as ReadFound has cleared the object beforehand.
    if (text) *fields[i] = std::move(*text);
  }
  return true;
}

bool WMA_Tags::ReadExtendedContentDescription(CBinFileReader& file, int64_t at, int64_t& end) {
  if (!EnterObject(file, at, end)) return false;
  TagFileCursor cursor(file, end);
  const std::optional<uint16_t> count = cursor.ReadUInt16LE();
  if (!count) return false;
  for (uint16_t i = 0; i < *count; ++i) {
    std::optional<std::u16string> name;
    const std::optional<uint16_t> nameLength = cursor.ReadUInt16LE();
    if (!nameLength || !ReadWideField(cursor, *nameLength, name)) return false;
    const std::optional<uint16_t> type = cursor.ReadUInt16LE();
    // The value length is read only when the type was, so the one check below covers a failure of
    // either.
    const std::optional<uint16_t> valueLength = type ? cursor.ReadUInt16LE() : std::nullopt;
    if (!valueLength) return false;
    // A descriptor without a name is not kept, but its value is still passed over.
    const std::u16string_view kept = name ? std::u16string_view(*name) : std::u16string_view();
    if (*type == StringType) {
      std::optional<std::u16string> text;
      if (!ReadWideField(cursor, *valueLength, text)) return false;
      // A string value of length 0 adds no descriptor, whereas one holding just a terminator adds
      // a descriptor with empty text.
      if (text) AddStringDescriptor(kept, *text);
    } else if (*type == BytesType) {
      const std::optional<std::string> bytes = cursor.ReadBytes(*valueLength);
      if (!bytes) return false;
      // An empty array is dropped by AddBytesDescriptor, and a missing name by AddDescriptor.
      AddBytesDescriptor(kept, reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    } else if (IsNumberType(*type)) {
      // A number longer than 8 bytes keeps its first 8; the rest is passed over.
      uint8_t b[NumberBytes] = {};
      // A 12-byte value has 8 bytes taken and 4 skipped. A 2-byte value fills b[0] and b[1] and
      // leaves the other six at 0, so GetLE64 still yields the right number.
      const size_t taken = std::min<size_t>(*valueLength, NumberBytes);
      if (!cursor.Read(b, taken) || !cursor.Skip(*valueLength - taken)) return false;
      Descriptor d;
      d.Name.assign(kept);
      d.Type = *type;
      d.Number = GetLE64(b);
      AddDescriptor(std::move(d));
    } else if (!cursor.Skip(*valueLength)) {
      return false;
    }
  }
  return true;
}

bool WMA_Tags::Read(CBinFileReader* file, TagRange* range, TagDirection direction, int32_t tries) {
  if (file == nullptr || !file->IsOpen) return false;
  // Offsets from an earlier read would otherwise keep ReadAttempt from recording the ones in this
  // file.
  ContentAt = -1;
  ExtendedAt = -1;
  TagRange unused;
  // The result of the search is not used: ReadAttempt reports success only for both objects, but
  // one alone is enough, and ReadFound decides that from the offsets.
  Search(*file, direction, tries, [&] { return ReadAttempt(*file, unused); });
  return ReadFound(*file, range);
}

bool WMA_Tags::ReadAt(CBinFileReader* file, int64_t contentAt, int64_t extendedAt, TagRange* range) {
  if (file == nullptr || !file->IsOpen) return false;
  ContentAt = contentAt;
  ExtendedAt = extendedAt;
  return ReadFound(*file, range);
}

bool WMA_Tags::ReadFound(CBinFileReader& file, TagRange* range) {
  // Clear leaves ContentAt and ExtendedAt alone, which is why it can run after they have been set.
  Clear();
  if (ContentAt < 0 && ExtendedAt < 0) return false;

  // The range spans both objects; each ends where its size says, when that is plausible.
  int64_t contentEnd = ContentAt, extendedEnd = ExtendedAt;
  bool ok = true;
  try {
    if (ContentAt >= 0) ok = ReadContentDescription(file, ContentAt, contentEnd);
    // A failure in the first object keeps the second from being read at all.
    if (ok && ExtendedAt >= 0) ok = ReadExtendedContentDescription(file, ExtendedAt, extendedEnd);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  const int64_t start = ContentAt < 0 ? ExtendedAt : ExtendedAt < 0 ? ContentAt : std::min(ContentAt, ExtendedAt);
  // An absent object has end -1, so the maximum ignores it. With objects at 100 (50 bytes) and 200
  // (80 bytes) the range is Start 100, End 279, Size 180, including the gap between them.
  const int64_t end = std::max(contentEnd, extendedEnd);
  // On failure the caller's range is left untouched.
  if (ok && range != nullptr) {
    range->Start = start;
    range->End = end - 1;
    range->Size = end - start;
  }
  return ok;
}

void WMA_Tags::FromAny(const ANY_Tags* tags) {
  if (tags == nullptr) return;
  Clear();
  Title = tags->Title;
  Author = tags->Artist;
  Description = tags->Comment;
  AddStringDescriptor(u"WM/Genre", tags->Genre);
  AddStringDescriptor(u"WM/AlbumTitle", tags->Album);
  AddStringDescriptor(u"WM/AlbumArtist", tags->Artist);
  AddStringDescriptor(u"WMFSDKVersion", tags->Encoder);
  if (tags->Year > 0) AddDwordDescriptor(u"WM/Year", static_cast<uint32_t>(tags->Year));
  if (tags->Track >= 1) AddDwordDescriptor(u"WM/TrackNumber", static_cast<uint32_t>(tags->Track));
}

ANY_Tags WMA_Tags::ToAny() const {
  ANY_Tags tags;
  // A missing name passes through as index -1, then a null descriptor, then the number -1, so no
  // separate check is needed.
  tags.Track = DescriptorNumber(GetDescriptor(FindDescriptor(u"WM/TrackNumber")));
  tags.Year = DescriptorNumber(GetDescriptor(FindDescriptor(u"WM/Year")));
  const auto text = [this](std::u16string_view name) -> std::u16string_view {
    const Descriptor* d = GetDescriptor(FindDescriptor(name));
    // A descriptor that has the right name but is not text counts as empty.
    return d != nullptr && d->Type == StringType ? std::u16string_view(d->Text) : std::u16string_view();
  };
  ANY_Tags::SetText(tags.Album, text(u"WM/AlbumTitle"));
  ANY_Tags::SetText(tags.Encoder, text(u"WMFSDKVersion"));
  ANY_Tags::SetText(tags.Genre, GenreAfterNumber(text(u"WM/Genre")));
  ANY_Tags::SetText(tags.Title, Title);
  ANY_Tags::SetText(tags.Artist, Author);
  ANY_Tags::SetText(tags.Comment, Description);
  return tags;
}

void WMA_Tags::PrepareData() {
  FreeData();
  const std::u16string* fields[FieldCount] = {&Title, &Author, &Copyright, &Description, &Rating};
  // The size is worked out first because it is written ahead of the data it covers. An empty field
  // still costs its 2-byte terminator, so five empty fields give 34 + 10 = 44 bytes.
  uint64_t contentSize = ContentFixedSize;
  for (const std::u16string* field : fields) contentSize += WideLength(*field);
  AppendData(ContentDescriptionGuid.data(), static_cast<int32_t>(ContentDescriptionGuid.size()));
  AppendNumber(*this, contentSize, 8);
  for (const std::u16string* field : fields) AppendNumber(*this, WideLength(*field), 2);
  for (const std::u16string* field : fields) AppendWide(*this, *field);

  uint64_t extendedSize = ExtendedFixedSize;
  // The 6 covers three 16-bit fields: name length, type and value length. A Dword named "WM/Year"
  // takes 6 + 16 + 4 = 26 bytes.
  for (const Descriptor& d : Descriptors) extendedSize += 6 + WideLength(d.Name) + ValueLength(d);
  AppendData(ExtendedContentDescriptionGuid.data(), static_cast<int32_t>(ExtendedContentDescriptionGuid.size()));
  AppendNumber(*this, extendedSize, 8);
  AppendNumber(*this, Descriptors.size(), 2);
  for (const Descriptor& d : Descriptors) {
    AppendNumber(*this, WideLength(d.Name), 2);
    AppendWide(*this, d.Name);
    AppendNumber(*this, d.Type, 2);
    AppendNumber(*this, ValueLength(d), 2);
    // The branches must cover the same types as ValueLength, or a reader would lose its place at
    // the next descriptor.
    if (d.Type == StringType) {
      AppendWide(*this, d.Text);
    } else if (d.Type == BytesType) {
      AppendData(d.Bytes.data(), static_cast<int32_t>(d.Bytes.size()));
    } else if (IsNumberType(d.Type)) {
      AppendNumber(*this, d.Number, NumberLength(d.Type));
    }
  }
  Prepared = 1;
}

void WMA_Tags::PrintInfo(TextLine* out) const {
  if (out == nullptr) return;
  ReportRows::Title(out, u"WMA CONTENT DESCRIPTION");
  const std::pair<std::u16string_view, const std::u16string*> fields[FieldCount] = {
      {u"Title", &Title}, {u"Author", &Author}, {u"Copyright", &Copyright},
      {u"Description", &Description}, {u"Rating", &Rating}};
  for (const auto& [label, text] : fields) out->AddFormat(u"[*] %s \"%s\"", ReportRows::MainLabel(label), *text);
  // Without descriptors the second heading and the blank lines before it are left out.
  if (Descriptors.empty()) return;
  out->Add(std::u16string());
  out->Add(std::u16string());
  ReportRows::Title(out, u"WMA EXT CONTENT DESCRIPTION");
  for (const Descriptor& d : Descriptors) {
    const std::u16string label = ReportRows::MainLabel(d.Name);
    if (d.Type == StringType) {
      out->AddFormat(u"[*] %s \"%s\"", label, d.Text);
    } else if (d.Type == BytesType) {
      out->AddFormat(u"[*] %s (%d byte(s) of binary data)", label, d.Bytes.size());
    } else if (d.Type == BoolType) {
      out->AddFormat(u"[*] %s %s", label, BoolToText(d.Number != 0));
    } else if (IsNumberType(d.Type)) {
      out->AddFormat(u"[*] %s %d", label, static_cast<int64_t>(d.Number));
    }
  }
}
