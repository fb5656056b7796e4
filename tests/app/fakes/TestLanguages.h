#pragma once
// A program folder in a temporary folder with the built-in English language and any
// further languages a test writes, installed as TheLanguage for the scope.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/common/TestSupport.h"

class Language;

namespace testsupport {

// One value of a language file: section, key, text.
struct LanguageValue {
  std::u16string_view Section;
  std::u16string_view Key;
  std::u16string_view Text;
};

class ScopedTestLanguages {
public:
  ScopedTestLanguages();
  ~ScopedTestLanguages();
  ScopedTestLanguages(const ScopedTestLanguages&) = delete;
  ScopedTestLanguages& operator=(const ScopedTestLanguages&) = delete;

  // Writes LANG/<fileBase>.ini naming the language and its reading order, with the
  // values given, rescans and returns the language's index
  // (indices follow the file names, so one added later may move it).
  int AddLanguage(const std::string& fileBase, std::u16string_view name, int biDiMode,
                  const std::vector<LanguageValue>& values = {});
  // SelectLanguage on TheLanguage.
  void Select(int index);
  Language& language();
  const TempDir& folder() const { return dir_; }

private:
  TempDir dir_;
};

}  // namespace testsupport
