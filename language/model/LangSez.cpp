/*
 * Holds the keys of one section and combines them with the same section of another language. Keys
 * are read at once from a ProfileFile, but saving appends entries to a list for the caller to
 * store. Look-ups that miss return shared empty objects, so the merge code can treat a missing key
 * like an untranslated one.
 */
#include "language/model/LangSez.h"

#include <algorithm>

#include "language/model/LangError.h"
#include "platform/ProfileFile.h"
#include "platform/TextCase.h"

LangSez::LangSez(const ProfileFile* file, std::u16string_view name) {
  if (!file) throw LangError(u"[LangSez::LangSez] IniFile object pointer is null.");
  if (name.empty()) throw LangError(u"[LangSez::LangSez] Section name is empty.");
  // The result is not looked at: when the section has no keys in the file, the object stays empty,
  // its Name included.
  Load(file, name);
}

bool LangSez::Load(const ProfileFile* file, std::u16string_view name) {
  if (!file) return false;
  // The names are fetched before Keys is cleared, so a failed load keeps the old content.
  const std::vector<std::u16string> names = file->ReadSection(name);
  if (names.empty()) return false;
  Keys.clear();
  Name = std::u16string(name);
  Keys.reserve(names.size());
  for (const std::u16string& key : names) Keys.emplace_back(key, file->ReadString(name, key, u""));
  return true;
}

bool LangSez::Save(std::vector<ProfileValue>& pending) const {
  if (Keys.empty()) return false;
  for (const LangKey& key : Keys) key.Write(pending, Name);
  return true;
}

const LangKey& LangSez::GetKey(int index) const { return IsValidKey(index) ? Keys[index] : EmptyLangKey(); }

const LangKey& LangSez::GetKey(std::u16string_view name) const { return GetKey(IndexOfKey(name)); }

bool LangSez::SetText(int index, std::u16string text) {
  if (!IsValidKey(index)) return false;
  Keys[index].Text = std::move(text);
  return true;
}

int LangSez::IndexOfKey(std::u16string_view name) const {
  for (int i = 0; i < KeyCount(); ++i) {
    // With duplicate names the first key wins.
    if (EqualsNoCase(Keys[i].Name, name)) return i;
  }
  return -1;
}

void LangSez::ClearTexts() {
  for (LangKey& key : Keys) key.Text.clear();
}

bool LangSez::IsComplete() const {
  // A section without keys counts as complete.
  return std::none_of(Keys.begin(), Keys.end(), [](const LangKey& key) { return key.Text.empty(); });
}

void LangSez::DropTranslated() {
  std::erase_if(Keys, [](const LangKey& key) { return !key.Text.empty(); });
}

LangSez LangSez::MergeAllKeys(const LangSez& other) const {
  LangSez merged;
  merged.Name = other.Name;
  merged.Keys.reserve(Keys.size());
  for (const LangKey& key : Keys) {
    const LangKey& theirs = other.GetKey(key.Name);
    // The empty key has no name, so an untranslated entry is built from the master's name; a
    // translated one keeps the other's spelling.
    merged.Keys.push_back(theirs.Text.empty() ? LangKey(key.Name, u"") : theirs);
  }
  return merged;
}

LangSez LangSez::MergeUntranslated(const LangSez& other) const {
  LangSez merged;
  merged.Name = other.Name;
  for (const LangKey& key : Keys) {
    if (other.GetKey(key.Name).Text.empty()) merged.Keys.emplace_back(key.Name, u"");
  }
  return merged;
}

const LangSez& EmptyLangSez() {
  static const LangSez empty;
  return empty;
}

const LangKey& EmptyLangKey() {
  static const LangKey empty;
  return empty;
}
