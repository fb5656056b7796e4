#pragma once
// The 128-byte ID3v1.1 record at the end of MP3, Musepack and TTA files: text in code
// page 1252, the track number in the last two bytes of the comment, the genre as one
// byte indexing GenreTable.
#include <cstdint>
#include <string>
#include <string_view>

#include "baselib/tags/Base_Tags.h"

class ID3v1_Tags : public Base_Tags {
public:
  static constexpr int RecordSize = 128;
  static constexpr uint8_t NoGenre = 255;

  void PrintInfo(TextLine* out) const override;
  void Clear() override;
  bool IsEmpty() const override;
  void PrepareData() override;
  void FromAny(const ANY_Tags* tags) override;
  ANY_Tags ToAny() const override;

  // The index of a genre name (blanks around it and case ignored), -1 when not in the table.
  static int32_t GenreIndex(std::u16string_view name);
  // The table's name for an index; "" outside 0..125 (so 255, "none", gives "").
  static std::u16string_view GenreName(int32_t index);

protected:
  bool ReadAttempt(CBinFileReader& file, TagRange& range) override;

private:
  // Track, Title, Artist, Album, Genre (as its name), Year and Comment; the encoder
  // text and the flags are not used.
  ANY_Tags Fields;
};
