#pragma once
// The General section of a language file: the language's name, reading order, default
// font and its translator.
#include <string>
#include <vector>

class ProfileFile;
struct ProfileValue;

struct LangInfo {
  // False without a file; values are taken as they stand (BiDiMode -1 when not set).
  bool Read(const ProfileFile* file);
  // Queues the seven values in their order, BiDiMode as a number (-1 included).
  void Write(std::vector<ProfileValue>& pending) const;

  std::u16string Language;
  int BiDiMode = -1;
  std::u16string DefaultFont;
  std::u16string AuthorName;
  std::u16string AuthorMail;
  std::u16string AuthorPage;
  std::u16string AuthorLocation;

  bool operator==(const LangInfo&) const = default;
};
