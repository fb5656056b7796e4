#pragma once
// The two ASF header objects that carry the tags of a WMA/ASF file: the Content
// Description object (title, author, copyright, description, rating) and the Extended
// Content Description object (named, typed descriptors such as "WM/AlbumTitle"). Found by
// scanning for their GUIDs; rendered back to back for the WMA writer. Text is UTF-16LE.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "baselib/tags/Base_Tags.h"

class WMA_Tags : public Base_Tags {
public:
  using Guid = std::array<uint8_t, 16>;
  static const Guid ContentDescriptionGuid;          // {75B22633-668E-11CF-A6D9-00AA0062CE6C}
  static const Guid ExtendedContentDescriptionGuid;  // {D2D0A440-E307-11D2-97F0-00A0C95EA850}

  static constexpr int64_t ObjectHeaderSize = 24;  // GUID and 64-bit size
  // The 16-bit length fields hold a string of this many characters and its terminator.
  static constexpr size_t MaxStringChars = 32766;
  static constexpr size_t MaxBytesLength = 65535;
  static constexpr size_t MaxDescriptors = 65535;

  enum DescriptorType : uint16_t { StringType = 0, BytesType = 1, BoolType = 2, DwordType = 3, QwordType = 4, WordType = 5 };

  struct Descriptor {
    std::u16string Name;
    uint16_t Type = StringType;
    std::u16string Text;         // StringType
    std::vector<uint8_t> Bytes;  // BytesType
    uint64_t Number = 0;         // BoolType, DwordType, QwordType, WordType
  };

  WMA_Tags() = default;

  // Scans from the reader's position for both objects' GUIDs (one byte a try, in the
  // direction and with the tries of Base_Tags::Read), then reads every object found.
  // True when at least one was found and read whole. A damaged object ends the read
  // with false and leaves what was read before it.
  bool Read(CBinFileReader* file, TagRange* range, TagDirection direction, int32_t tries) override;
  // Reads the objects where a walk of the header found them (-1 for one that is not there),
  // as Read does after its scan; a reader that walks the objects has no need to search.
  bool ReadAt(CBinFileReader* file, int64_t contentAt, int64_t extendedAt, TagRange* range);

  void PrintInfo(TextLine* out) const override;
  void Clear() override;
  bool IsEmpty() const override;
  void PrepareData() override;
  void FromAny(const ANY_Tags* tags) override;
  ANY_Tags ToAny() const override;

  // Appends a descriptor; nothing for an empty name, nor once MaxDescriptors are held.
  void AddDescriptor(Descriptor descriptor);
  void AddStringDescriptor(std::u16string_view name, std::u16string_view text);
  // Nothing for no bytes or more than MaxBytesLength (a 16-bit length cannot say it).
  void AddBytesDescriptor(std::u16string_view name, const uint8_t* bytes, size_t length);
  void AddDwordDescriptor(std::u16string_view name, uint32_t number);
  // The first descriptor of that name (any case) becomes the text, in its place; appended
  // when there is none.
  void SetStringDescriptor(std::u16string_view name, std::u16string_view text);
  // The first descriptor whose name equals name without regard to case; -1 when none.
  int32_t FindDescriptor(std::u16string_view name) const;

  int32_t GetDescriptorCount() const { return static_cast<int32_t>(Descriptors.size()); }
  // Null outside 0..GetDescriptorCount()-1.
  const Descriptor* GetDescriptor(int32_t index) const;

  const std::u16string& GetTitle() const { return Title; }
  const std::u16string& GetAuthor() const { return Author; }
  const std::u16string& GetCopyright() const { return Copyright; }
  const std::u16string& GetDescription() const { return Description; }
  const std::u16string& GetRating() const { return Rating; }

protected:
  // One step of the scan: notes where either GUID stands at the reader's position; true
  // once both have been seen.
  bool ReadAttempt(CBinFileReader& file, TagRange& range) override;

private:
  bool ReadFound(CBinFileReader& file, TagRange* range);
  bool ReadContentDescription(CBinFileReader& file, int64_t at, int64_t& end);
  bool ReadExtendedContentDescription(CBinFileReader& file, int64_t at, int64_t& end);
  void FreeAll();

  std::u16string Title;
  std::u16string Author;
  std::u16string Copyright;
  std::u16string Description;
  std::u16string Rating;
  std::vector<Descriptor> Descriptors;

  // Where the scan saw each object; -1 until then.
  int64_t ContentAt = -1;
  int64_t ExtendedAt = -1;
};
