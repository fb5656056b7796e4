#pragma once
// One section of a language file: its keys in file order. Names of keys are compared
// without regard to case. A section is complete when none of its keys lacks a text.
#include <string>
#include <string_view>
#include <vector>

#include "language/model/LangKey.h"

class ProfileFile;

class LangSez {
public:
  LangSez() = default;
  // Loads the section from the file; raises LangError without a file or a name.
  LangSez(const ProfileFile* file, std::u16string_view name);

  // False, with nothing changed, without a file or when the section holds no key there;
  // else takes the name and every key with its value (untrimmed, empty by default).
  bool Load(const ProfileFile* file, std::u16string_view name);
  // Queues every key under this section's name; false when there are no keys.
  bool Save(std::vector<ProfileValue>& pending) const;
  void ClearKeys() { Keys.clear(); }

  // The key, or the shared empty key for an index or a name not present.
  const LangKey& GetKey(int index) const;
  const LangKey& GetKey(std::u16string_view name) const;
  // Sets the text of the key at index; false (and nothing changed) when there is none.
  bool SetText(int index, std::u16string text);
  bool IsValidKey(int index) const { return index >= 0 && index < KeyCount(); }
  int IndexOfKey(std::u16string_view name) const;
  int KeyCount() const { return static_cast<int>(Keys.size()); }

  void ClearTexts();
  bool IsComplete() const;
  // Removes every key that has a text; the others keep their order.
  void DropTranslated();

  // Called on a section of the master file. All keys: one key per master key, in master
  // order, with the other's text where it has one. Untranslated: only the master keys the
  // other lacks or leaves empty, with empty texts. Either result takes the other's name.
  LangSez MergeAllKeys(const LangSez& other) const;
  LangSez MergeUntranslated(const LangSez& other) const;

  std::u16string Name;
  std::vector<LangKey> Keys;
};

// The read-only stand-ins that look-ups return for what is missing.
const LangSez& EmptyLangSez();
const LangKey& EmptyLangKey();
