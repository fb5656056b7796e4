#pragma once
// Program folders with language files for the tests of the text manager.
#include <filesystem>
#include <string>

#include "language/LanguageSetup.h"
#include "tests/common/ScopedEnv.h"
#include "tests/common/TestSupport.h"

namespace langtest {

namespace fs = std::filesystem;

inline constexpr char16_t kAppTitle[] = u"Korvalin v0.6b12";

// A French language file: some texts translated, one empty, some missing, one whose
// placeholder does not fit the program's arguments, one key that English lacks.
extern const char* const kFrench;

// Writes UTF-8 text with LF line ends as a language file: UTF-16LE with the mark, CR LF.
void WriteLanguageFile(const fs::path& path, const std::string& text);
// "[General]" with the given language name and default font.
std::string GeneralSection(const std::string& name, const std::string& font = "Arial");

using testsupport::ScopedEnv;

// A temporary program folder app/ and a private per-user data folder data/ (through
// XDG_DATA_HOME), so that no test touches the real user's files.
class ProgramFolder {
public:
  ProgramFolder();
  const fs::path& App() const { return app_; }
  fs::path Lang() const { return app_ / "LANG"; }
  fs::path Flag() const { return app_ / "FLAG"; }
  const fs::path& DataHome() const { return dataHome_; }
  const fs::path& Root() const { return dir_.path(); }
  // AppDir with its trailing '/', AppTitle, and a record of the reading order set.
  LanguageSetup Setup(int* readingOrder = nullptr) const;

private:
  testsupport::TempDir dir_;
  fs::path app_;
  fs::path dataHome_;
  ScopedEnv env_;
};

}  // namespace langtest
