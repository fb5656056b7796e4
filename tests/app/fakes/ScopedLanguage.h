/*
 * Puts a Language built on temporary app and data folders into TheLanguage for the scope, and
 * points XDG_DATA_HOME at the data folder. The former text manager and the variable's former value
 * are kept and put back at the end.
 */
#pragma once
// A text manager over a temporary program folder (the built-in English file written
// into it), installed as TheLanguage for one test.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "language/TheLanguage.h"
#include "tests/common/TestSupport.h"

namespace testsupport {

class ScopedLanguage {
public:
  ScopedLanguage() {
    std::filesystem::create_directories(folder_.path() / "app");
    std::filesystem::create_directories(folder_.path() / "data");
    if (const char* old = std::getenv("XDG_DATA_HOME")) oldDataHome_ = old;
    // Set before the Language below is built, so that its constructor already sees the temporary
    // data folder.
    setenv("XDG_DATA_HOME", (folder_.path() / "data").c_str(), 1);
    LanguageSetup setup;
    setup.AppDir = folder_.u16("app/");
    setup.AppTitle = u"Korvalin";
    previous_ = std::move(TheLanguage);
    TheLanguage = std::make_unique<Language>(setup);
  }
  ~ScopedLanguage() {
    // Destroys this scope's Language while folder_ still exists, as members go only after this
    // body.
    TheLanguage = std::move(previous_);
    if (oldDataHome_) {
      setenv("XDG_DATA_HOME", oldDataHome_->c_str(), 1);
    } else {
      // The variable was unset before, which is not the same as empty.
      unsetenv("XDG_DATA_HOME");
    }
  }
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;

  Language& language() { return *TheLanguage; }
  const TempDir& folder() const { return folder_; }

private:
  TempDir folder_;
  std::unique_ptr<Language> previous_;
  std::optional<std::string> oldDataHome_;
};

}  // namespace testsupport
