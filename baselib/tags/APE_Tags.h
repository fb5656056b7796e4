#pragma once
// APE tags of version 1.000 and 2.000, as Musepack, WavPack and APE files carry them at
// their end; written as version 2.000 with header and footer. Keys and text values are
// UTF-8 in the file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "baselib/tags/Base_Tags.h"

class APE_Tags : public Base_Tags {
public:
  static constexpr int32_t BlockSize = 32;  // header or footer
  static constexpr uint32_t FlagHasHeader = 0x80000000u;
  static constexpr uint32_t FlagNoFooter = 0x40000000u;
  static constexpr uint32_t FlagIsHeader = 0x20000000u;
  static constexpr int32_t WrittenVersion = 2000;
  // The smallest item: two 32-bit numbers, a one-byte key with its 0 byte, no value.
  static constexpr uint32_t MinItemSize = 10;
  // A key is read up to its 0 byte within this many bytes.
  static constexpr size_t MaxKeyBytes = 256;

  enum ItemType : uint8_t { TextItem = 0, BinaryItem = 1, LinkItem = 2, ReservedItem = 3 };

  APE_Tags() = default;

  void PrintInfo(TextLine* out) const override;
  void Clear() override;
  bool IsEmpty() const override;
  void PrepareData() override;
  void FromAny(const ANY_Tags* tags) override;
  ANY_Tags ToAny() const override;

  // Appends an item (type 0-3; only the low two bits count); false when memory runs out.
  bool AddItem(std::u16string_view key, std::u16string_view value, uint8_t type);
  // The first item whose key equals key without regard to case; -1 when none.
  int32_t FindItem(std::u16string_view key) const;

  int32_t GetItemCount() const { return static_cast<int32_t>(Items.size()); }
  int32_t GetVersion() const { return Version; }
  // Null (or -1) outside 0..GetItemCount()-1.
  const std::u16string* GetKey(int32_t index) const;
  const std::u16string* GetValue(int32_t index) const;
  int32_t GetType(int32_t index) const;
  // The value's bytes as the tag stores them: a binary item's bytes exactly as read,
  // otherwise the UTF-8 of its value.
  const std::string* GetBytes(int32_t index) const;

  // True when a 32-byte block is an APE header or footer that can belong to a tag in
  // this file, the reader standing right after the block.
  static bool IsHeader(const uint8_t* block, const CBinFileReader& file);

protected:
  bool ReadAttempt(CBinFileReader& file, TagRange& range) override;

private:
  struct Item {
    std::u16string Key;
    std::u16string Value;
    std::string Bytes;
    uint8_t Type = TextItem;
  };

  // Reads count items from a tag's body; false when one runs past the body.
  bool ReadItems(const std::string& body, uint32_t count);
  bool AddRawItem(std::u16string key, std::string bytes, uint8_t type);

  int32_t Version = WrittenVersion;
  std::vector<Item> Items;
};
