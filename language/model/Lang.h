#pragma once
// A whole language file in memory: its General data and every other section in file
// order, for the translation editor to combine with the English master, edit and write
// back. Section names are compared without regard to case.
#include <string>
#include <string_view>
#include <vector>

#include "language/model/LangInfo.h"
#include "language/model/LangSez.h"

class Lang {
public:
  Lang() = default;
  // Stores the name and loads the file; raises LangError for an empty name.
  explicit Lang(std::u16string fileName);

  // False, with the model unchanged, when the file does not exist; else replaces the model
  // by the file's content and is true when the file has a section besides General.
  bool LoadLang(const std::u16string& fileName);
  // Writes General and every section into FileName, creating the file with the comment
  // header when it is missing. Keys the model does not hold, and values that already read
  // as the model's text, stay as they are. False without a file name; a file that cannot
  // be written raises ProfileFileError.
  bool SaveLang() const;
  void ClearSections() { Sections.clear(); }

  // The section, or the shared empty section for an index or a name not present.
  const LangSez& GetSection(int index) const;
  const LangSez& GetSection(std::u16string_view name) const;
  // Sets a key's text; false (and nothing changed) when the section or key is missing.
  bool SetText(int section, int key, std::u16string text);
  bool IsValidSection(int index) const { return index >= 0 && index < SectionCount(); }
  int IndexOfSection(std::u16string_view name) const;
  int SectionCount() const { return static_cast<int>(Sections.size()); }

  void ClearTexts();
  // Leaves only what still needs a translation: complete sections go, and in the others
  // every key that has a text.
  void DropTranslated();

  // Called on the master. The result takes the other's General data and file name and has
  // one section per master section, in master order; a section the other lacks comes with
  // every text empty. MergeUntranslated keeps only keys without a translation and drops
  // sections left empty.
  Lang MergeAllKeys(const Lang& other) const;
  Lang MergeUntranslated(const Lang& other) const;

  LangInfo Info;
  std::u16string FileName;
  std::vector<LangSez> Sections;
};
