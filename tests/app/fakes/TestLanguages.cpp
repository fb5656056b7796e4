/*
 * Builds a Language over a temporary program folder and writes further language files into its
 * LANG folder. A language must be added before it can be selected, and each addition rescans the
 * folder.
 */
#include "tests/app/fakes/TestLanguages.h"

#include "language/TheLanguage.h"
#include "platform/FilePaths.h"
#include "platform/ProfileFile.h"

namespace testsupport {

ScopedTestLanguages::ScopedTestLanguages() {
  LanguageSetup setup;
  setup.AppDir = FromFsPath(dir_.path()) + u"/";
  setup.AppTitle = u"Korvalin v0.6b12";
  TheLanguage = std::make_unique<Language>(std::move(setup));
}

// Leaves TheLanguage null and does not bring back an earlier one, so two such scopes must not
// overlap.
ScopedTestLanguages::~ScopedTestLanguages() { TheLanguage.reset(); }

int ScopedTestLanguages::AddLanguage(const std::string& fileBase, std::u16string_view name, int biDiMode,
                                     const std::vector<LanguageValue>& values) {
  ProfileFile file(FromFsPath(dir_.path() / "LANG" / (fileBase + ".ini")));
  file.WriteString(u"General", u"Language", name);
  file.WriteString(u"General", u"DefaultFont", u"Arial");
  file.WriteInteger(u"General", u"BiDiMode", biDiMode);
  for (const LanguageValue& value : values) file.WriteString(value.Section, value.Key, value.Text);
  TheLanguage->ScanLanguages();
  // Looked up by name after the rescan, since the new file can land anywhere in the order.
  return TheLanguage->IndexOfName(name);
}

void ScopedTestLanguages::Select(int index) { TheLanguage->SelectLanguage(index); }

Language& ScopedTestLanguages::language() { return *TheLanguage; }

}  // namespace testsupport
