#pragma once
// A profile (INI) file with the Windows profile-file behaviour the language files rely on
// (see ProfileText for the syntax). The file is read when the object is made; a write
// reads the file again, changes the one line and replaces the file through a temporary
// file, so a failed write leaves it whole. A new file is UTF-16LE with the mark FF FE.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ProfileText.h"

// One value to write: section, key and the value as it goes into the file.
struct ProfileValue {
  std::u16string Section;
  std::u16string Key;
  std::u16string Value;
};

class ProfileFile {
public:
  // A value is read into a buffer of 2048 characters: longer values are cut to 2047.
  static constexpr size_t MaxValueLength = 2047;
  // Larger files read as empty and are never rewritten.
  static constexpr size_t MaxFileBytes = 16 * 1024 * 1024;

  // A missing or unreadable file reads as empty.
  explicit ProfileFile(std::u16string fileName);
  // A profile held in memory only; writing to it fails.
  static ProfileFile FromBytes(std::string bytes);

  const std::u16string& FileName() const { return fileName_; }
  const ProfileText& Content() const { return text_; }

  bool SectionExists(std::u16string_view section) const;
  bool ValueExists(std::u16string_view section, std::u16string_view key) const;
  // The value without its outer double quotes, or `fallback` when the key is missing.
  std::u16string ReadString(std::u16string_view section, std::u16string_view key, std::u16string_view fallback) const;
  // A whole signed decimal number that fits an int, else `fallback`.
  int ReadInteger(std::u16string_view section, std::u16string_view key, int fallback) const;
  // Key names of the section, or section names, in file order.
  std::vector<std::u16string> ReadSection(std::u16string_view section) const;
  std::vector<std::u16string> ReadSections() const;

  // Throw ProfileFileError when the file cannot be read or replaced, and refuse names and
  // values that would change the file's structure (line breaks, an empty name, a key with
  // '=' or starting with ';' or '[').
  void WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  void WriteInteger(std::u16string_view section, std::u16string_view key, int value);
  // Writes every value in order with one replacement of the file: all of them or, when
  // one is refused or the file cannot be replaced, none.
  void WriteStrings(std::span<const ProfileValue> values);
  // Creates the file, which must not exist yet, holding `start` (the file's first bytes)
  // with every value written into it: the file appears whole or, when a value is refused
  // or the file cannot be made, not at all. Throws as the writes above.
  static void CreateWith(std::u16string fileName, std::string start, std::span<const ProfileValue> values);

private:
  ProfileFile() = default;
  [[noreturn]] void Fail(std::u16string_view reason) const;
  void CheckWritable(std::u16string_view section, std::u16string_view key, std::u16string_view value) const;
  // The file as it is on disk now, so that nothing written meanwhile is lost.
  ProfileText ReadCurrent() const;
  void Replace(ProfileText updated);

  std::u16string fileName_;
  ProfileText text_;
};
