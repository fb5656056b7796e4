#pragma once
// The format-neutral tag record that travels between the audio readers, the splitters,
// the tag classes and the main window. An empty string means "absent"; Track and Year
// hold -1 when unset and are never another negative value.
#include <cstdint>
#include <string>
#include <string_view>

class ANY_Tags {
public:
  ANY_Tags() = default;
  ANY_Tags(const ANY_Tags& other);
  ANY_Tags(ANY_Tags&& other) noexcept;
  ANY_Tags& operator=(const ANY_Tags& other);
  ANY_Tags& operator=(ANY_Tags&& other) noexcept;
  ~ANY_Tags() = default;

  // Drops the texts and unsets Track and Year; the six flags keep their values.
  void Clear();
  // True when Track and Year are unset and every text is absent (the flags do not count).
  bool IsEmpty() const;

  // Stores a copy of s in field; an empty s leaves the field absent.
  static void SetText(std::u16string& field, std::u16string_view s);
  // The text itself; an absent field reads as "".
  static const std::u16string& SafeText(const std::u16string& s) { return s; }
  // Any negative number becomes -1 (unset).
  static int32_t SafeNumber(int32_t value) { return value < 0 ? -1 : value; }

  int32_t Track = -1;
  std::u16string Title;
  std::u16string Artist;
  std::u16string Album;
  std::u16string Genre;
  int32_t Year = -1;
  std::u16string Comment;
  std::u16string Encoder;  // Vorbis vendor string, WMA WMFSDKVersion

  uint8_t Unicode = 1;  // ID3v2 text as UTF-16 with byte-order mark (else code page 1252)
  uint8_t WriteID3v1 = 1;
  uint8_t WriteID3v2 = 1;
  uint8_t WriteFlac = 1;
  uint8_t WriteApe = 1;
  uint8_t WriteWma = 1;

private:
  // Copies or moves every field from a record; negative numbers arrive as -1.
  template <class Source>
  void Take(Source&& other);
};
