/*
 * Reads an APE tag into a list of items and renders that list back to bytes. ReadAttempt takes a
 * header or footer at the file's current place, works out the tag's range, loads the body in one
 * read and has ReadItems cut it into items, which AddRawItem stores. FromAny and ToAny convert
 * from and to the neutral record through AddItem and FindItem. Adding an item or clearing drops
 * the rendering, so PrepareData has to run again before GetData shows bytes.
 */
#include "baselib/tags/APE_Tags.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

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

constexpr char Signature[] = "APETAGEX";
constexpr size_t SignatureSize = 8;
constexpr uint32_t ItemHeaderSize = 8;  // value size and item flags

// The numbers of a header or footer block.
struct Block {
  uint32_t Version;
  uint32_t Size;  // items and footer, the header excluded
  uint32_t Count;
  uint32_t Flags;
};

// The signature fills bytes 0 to 7, so the numbers start at 8; b needs 24 readable bytes.
Block ParseBlock(const uint8_t* b) { return Block{GetLE32(b + 8), GetLE32(b + 12), GetLE32(b + 16), GetLE32(b + 20)}; }

// A text value ends at its first 0 byte, as the tag's own readers take it.
std::u16string TextOf(std::string_view bytes) {
  const size_t zero = bytes.find('\0');
  return Utf8ToWide(zero == std::string_view::npos ? bytes : bytes.substr(0, zero));
}

void AppendBlock(Base_Container& out, uint32_t size, uint32_t count, uint32_t flags) {
  // Bytes 24 to 31 stay 0. Size counts items and footer in both blocks, so header and footer
  // differ in their flags only.
  uint8_t block[APE_Tags::BlockSize] = {};
  std::memcpy(block, Signature, SignatureSize);
  PutLE(block + 8, APE_Tags::WrittenVersion, 4);
  PutLE(block + 12, size, 4);
  PutLE(block + 16, count, 4);
  PutLE(block + 20, flags, 4);
  out.AppendData(block, APE_Tags::BlockSize);
}

}  // namespace

void APE_Tags::Clear() {
  FreeData();
  Items.clear();
  Version = WrittenVersion;
}

bool APE_Tags::IsEmpty() const { return Items.empty(); }

bool APE_Tags::AddRawItem(std::u16string key, std::string bytes, uint8_t type) {
  try {
    Item item;
    item.Key = std::move(key);
    item.Type = static_cast<uint8_t>(type & 3);
    // Has to come before the next step, which may move bytes away.
    item.Value = TextOf(bytes);
    // Binary values (cover art) keep their bytes; text is stored as it will be written.
    item.Bytes = item.Type == BinaryItem ? std::move(bytes) : WideToUtf8(item.Value);
    Items.push_back(std::move(item));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Reached only once the item is in the list; after a failed allocation the list and its
  // rendering stay as they were.
  FreeData();
  return true;
}

bool APE_Tags::AddItem(std::u16string_view key, std::u16string_view value, uint8_t type) {
  try {
    Item item;
    item.Key.assign(key);
    item.Value.assign(value);
    // Taken from the whole value for every type, so a 0 character inside it is kept, unlike in
    // AddRawItem.
    item.Bytes = WideToUtf8(value);
    item.Type = static_cast<uint8_t>(type & 3);
    Items.push_back(std::move(item));
  } catch (const std::bad_alloc&) {
    return false;
  }
  FreeData();
  return true;
}

int32_t APE_Tags::FindItem(std::u16string_view key) const {
  for (size_t i = 0; i < Items.size(); ++i) {
    if (EqualsNoCase(Items[i].Key, key)) return static_cast<int32_t>(i);
  }
  return -1;
}

const std::u16string* APE_Tags::GetKey(int32_t index) const {
  return index >= 0 && index < GetItemCount() ? &Items[static_cast<size_t>(index)].Key : nullptr;
}

const std::u16string* APE_Tags::GetValue(int32_t index) const {
  return index >= 0 && index < GetItemCount() ? &Items[static_cast<size_t>(index)].Value : nullptr;
}

int32_t APE_Tags::GetType(int32_t index) const {
  return index >= 0 && index < GetItemCount() ? Items[static_cast<size_t>(index)].Type : -1;
}

const std::string* APE_Tags::GetBytes(int32_t index) const {
  return index >= 0 && index < GetItemCount() ? &Items[static_cast<size_t>(index)].Bytes : nullptr;
}

bool APE_Tags::IsHeader(const uint8_t* block, const CBinFileReader& file) {
  if (std::memcmp(block, Signature, SignatureSize) != 0) return false;
  const Block b = ParseBlock(block);
  if (b.Version != 1000 && b.Version != 2000) return false;
  const bool isHeader = (b.Flags & FlagIsHeader) != 0;
  if (isHeader && (b.Flags & FlagHasHeader) == 0) return false;
  // The size covers the footer at least, and every item takes some bytes of the body.
  if (b.Size < static_cast<uint32_t>(BlockSize) || b.Count == 0) return false;
  // Size 52 leaves a body of 20 bytes, room for 2 items, so a Count of 3 is refused. The size test
  // above keeps the unsigned subtraction from wrapping.
  if (b.Count > (b.Size - BlockSize) / MinItemSize) return false;
  const int64_t after = file.Tell();
  // The reader stands behind the block: a header needs Size bytes still ahead, a footer needs Size
  // bytes up to here, itself included.
  if (isHeader) return file.Size - after >= static_cast<int64_t>(b.Size);
  return after >= static_cast<int64_t>(b.Size);
}

bool APE_Tags::ReadItems(const std::string& body, uint32_t count) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(body.data());
  // Never passes body.size(), because each length is checked before at moves; the unsigned
  // subtractions below depend on that.
  size_t at = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (body.size() - at < ItemHeaderSize) return false;
    const uint32_t valueSize = GetLE32(bytes + at);
    const uint32_t itemFlags = GetLE32(bytes + at + 4);
    at += ItemHeaderSize;

    const size_t keyRoom = std::min(body.size() - at, MaxKeyBytes);
    // The 0 byte has to be among the first 256 bytes, so a key has at most 255. At the body's end
    // keyRoom is 0 and nothing is found.
    const void* zero = std::memchr(bytes + at, 0, keyRoom);
    if (zero == nullptr) return false;
    const size_t keyLength = static_cast<size_t>(static_cast<const uint8_t*>(zero) - (bytes + at));
    std::u16string key = Utf8ToWide(std::string_view(body).substr(at, keyLength));
    at += keyLength + 1;

    if (valueSize > body.size() - at) return false;
    // Bits 1 and 2 of the flags hold the type: flags of 2 give 1, BinaryItem. The other bits are
    // not kept.
    if (!AddRawItem(std::move(key), body.substr(at, valueSize), static_cast<uint8_t>((itemFlags >> 1) & 3))) {
      return false;
    }
    at += valueSize;
  }
  return true;
}

bool APE_Tags::ReadAttempt(CBinFileReader& file, TagRange& range) {
  TagFileCursor cursor(file, file.Size);
  const int64_t s = file.Tell();
  uint8_t first[BlockSize];
  if (!cursor.Read(first, BlockSize) || !IsHeader(first, file)) return false;
  const Block b = ParseBlock(first);
  const int64_t bodySize = static_cast<int64_t>(b.Size) - BlockSize;

  const bool foundHeader = (b.Flags & FlagIsHeader) != 0;
  int64_t itemsAt = s + BlockSize;
  if (!foundHeader) {
    range.End = s + BlockSize - 1;
    // A footer at 968 with Size 132 has a body of 100 bytes, so the items start at 868 and End is
    // 999. With a header Start is 836 and the range holds 164 bytes, Size plus one block.
    itemsAt = s - bodySize;
    range.Start = itemsAt;
    if ((b.Flags & FlagHasHeader) != 0) {
      range.Start = itemsAt - BlockSize;
      uint8_t header[BlockSize];
      // IsHeader made room for items and footer only, so the header's place may still be below 0.
      if (range.Start < 0 || !file.Seek(range.Start, 0) || !cursor.Read(header, BlockSize) ||
          !IsHeader(header, file)) {
        return false;
      }
    }
  } else {
    range.Start = s;
  }

  // The body is read once; every item is taken from inside it.
  if (!file.Seek(itemsAt, 0)) return false;
  const std::optional<std::string> body = cursor.ReadBytes(static_cast<uint64_t>(bodySize));
  if (!body) return false;
  // The old items go only when the new body is in memory; a failure before this point keeps them.
  Clear();
  if (!ReadItems(*body, b.Count)) return false;

  if (foundHeader) {
    const int64_t footerAt = itemsAt + bodySize;
    uint8_t footer[BlockSize];
    // Reading the body left the file right behind the items, where the footer has to follow.
    if (!cursor.Read(footer, BlockSize) || !IsHeader(footer, file)) {
      file.Seek(footerAt, 0);
      return false;
    }
    range.End = footerAt + BlockSize - 1;
  }
  // Kept for GetVersion and the report; AppendBlock writes WrittenVersion whatever was read.
  Version = static_cast<int32_t>(b.Version);
  range.Size = range.End - range.Start + 1;
  return true;
}

void APE_Tags::FromAny(const ANY_Tags* tags) {
  if (tags == nullptr) return;
  Clear();
  // Track 0 is left out just like -1; 7 becomes "07". Encoder gets no item.
  if (tags->Track > 0) AddItem(u"Track", Format(u"%02d", tags->Track), TextItem);
  if (tags->Year > 0) AddItem(u"Year", Format(u"%d", tags->Year), TextItem);
  const std::pair<std::u16string_view, const std::u16string*> texts[] = {
      {u"Title", &tags->Title}, {u"Artist", &tags->Artist}, {u"Album", &tags->Album},
      {u"Genre", &tags->Genre}, {u"Comment", &tags->Comment}};
  for (const auto& [key, text] : texts) {
    if (!text->empty()) AddItem(key, *text, TextItem);
  }
}

ANY_Tags APE_Tags::ToAny() const {
  return TagsFromFields({u"Track", u"Year", u"Title", u"Artist", u"Album", u"Genre", u"Comment"},
                        [this](std::u16string_view key) -> std::u16string_view {
                          // A missing key gives -1, which GetValue turns into null, so the field
                          // reads as empty.
                          const std::u16string* found = GetValue(FindItem(key));
                          return found ? std::u16string_view(*found) : std::u16string_view();
                        });
}

void APE_Tags::PrepareData() {
  FreeData();
  if (IsEmpty()) return;
  std::vector<std::string> keys;
  keys.reserve(Items.size());
  // Starts with the footer. An item "Year" with value "1999" adds 8 + 4 + 1 + 4 = 17, giving 49 in
  // the size field and 81 bytes with the header. The header comes first, so this sum has to be
  // complete before anything is appended.
  int64_t size = BlockSize;
  for (const Item& item : Items) {
    keys.push_back(WideToUtf8(item.Key));
    size += ItemHeaderSize + static_cast<int64_t>(keys.back().size()) + 1 + static_cast<int64_t>(item.Bytes.size());
  }
  // The size field has 32 bits; the rendering buffer refuses anything near that anyway.
  if (size + BlockSize > std::numeric_limits<int32_t>::max()) return;
  ReserveData(size + BlockSize);
  const auto count = static_cast<uint32_t>(Items.size());
  AppendBlock(*this, static_cast<uint32_t>(size), count, FlagHasHeader | FlagIsHeader);
  for (size_t i = 0; i < Items.size(); ++i) {
    uint8_t itemHeader[ItemHeaderSize];
    PutLE(itemHeader, Items[i].Bytes.size(), 4);
    PutLE(itemHeader + 4, uint32_t{Items[i].Type} << 1, 4);
    AppendData(itemHeader, ItemHeaderSize);
    // One more than size() takes in the 0 byte that ends the key.
    AppendData(keys[i].c_str(), static_cast<int32_t>(keys[i].size() + 1));
    AppendData(Items[i].Bytes.data(), static_cast<int32_t>(Items[i].Bytes.size()));
  }
  AppendBlock(*this, static_cast<uint32_t>(size), count, FlagHasHeader);
  // Set even when an append failed; GetData also checks DataBroken and then returns null.
  Prepared = 1;
}

void APE_Tags::PrintInfo(TextLine* out) const {
  if (out == nullptr) return;
  ReportRows::Title(out, u"APE TAG INFORMATIONS");
  out->AddFormat(u"[*] %s v%d.%d", ReportRows::MainLabel(u"Version"), Version / 1000, Version % 1000);
  ReportRows::Number(out, u"Number of fields", GetItemCount());
  ReportRows::Heading(out, u"Field definitions");
  for (const Item& item : Items) {
    if (item.Type == BinaryItem) {
      out->AddFormat(u"   [>] %s (binary data)", ReportRows::SubLabel(item.Key));
    } else {
      out->AddFormat(u"   [>] %s \"%s\"", ReportRows::SubLabel(item.Key), item.Value);
    }
  }
}
