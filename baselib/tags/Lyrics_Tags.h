#pragma once
// A Lyrics3 v2.00 block, which some MP3 files carry between the audio and the ID3v1
// record. Read so that the MP3 reader knows where the audio ends and can report the
// block; it carries none of the neutral tag fields.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "baselib/tags/Base_Tags.h"
#include "baselib/tags/LyricsField.h"

class Lyrics_Tags : public Base_Tags {
public:
  static constexpr std::string_view BeginMarker = "LYRICSBEGIN";
  static constexpr std::string_view EndMarker = "LYRICS200";
  static constexpr int SizeDigits = 6;
  static constexpr int FieldSizeDigits = 5;
  static constexpr int FieldHeaderSize = 3 + FieldSizeDigits;

  void PrintInfo(TextLine* out) const override;
  void Clear() override;
  bool IsEmpty() const override;
  void PrepareData() override;
  void FromAny(const ANY_Tags* tags) override;
  ANY_Tags ToAny() const override;

  // Appends a field; false unless the id has exactly 3 characters. A "LYR" field (any
  // case) sets HasLYR and, from its text, LYRTimestamps.
  bool AddField(std::string_view id, std::string data);
  // True when the text holds "[mm:ss]" with one or two digits on each side.
  static bool HasTimestamps(std::string_view text);

  const std::vector<LyricsField>& GetFields() const { return Fields; }
  int32_t FieldCount() const { return static_cast<int32_t>(Fields.size()); }
  bool GetHasLYR() const { return HasLYR != 0; }
  bool GetLYRTimestamps() const { return LYRTimestamps != 0; }
  bool GetRandomSelection() const { return RandomSelection != 0; }

protected:
  bool ReadAttempt(CBinFileReader& file, TagRange& range) override;

private:
  // Reads one field at the reader's position without passing `left` bytes; the bytes
  // consumed, 0 when the field cannot be read.
  int64_t ReadField(CBinFileReader& file, int64_t left);

  std::vector<LyricsField> Fields;
  uint8_t HasLYR = 0;
  uint8_t LYRTimestamps = 0;
  uint8_t RandomSelection = 0;
};
