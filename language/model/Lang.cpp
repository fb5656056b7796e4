/*
 * Reads a language file into General data and sections of keys, writes them back, and lays a
 * translation over a master. LoadLang and SaveLang go through the profile file classes; the merges
 * work in memory and return a new Lang. A merged object carries the translation's file name and
 * General data, so saving it updates the translation and not the master.
 */
#include "language/model/Lang.h"

#include <algorithm>
#include <filesystem>

#include "language/LanguageFileHeader.h"
#include "language/LanguageFileSource.h"
#include "language/model/LangError.h"
#include "platform/FilePaths.h"
#include "platform/ProfileFile.h"
#include "platform/TextCase.h"

namespace {

// With the error code a failing query gives false instead of throwing. A folder of that name does
// not count as a file.
bool FileExists(const std::u16string& name) {
  std::error_code error;
  return std::filesystem::is_regular_file(ToFsPath(name), error);
}

// The first bytes of a new language file: UTF-16LE with its mark, the translators'
// comment header in lines ended by CR LF.
std::string NewFileStart() {
  // The loop below writes the low byte first, which turns this character into the mark FF FE.
  std::u16string text = u"\uFEFF";
  for (std::u16string_view line : LanguageFileHeader) {
    text += line;
    text += u"\r\n";
  }
  std::string bytes;
  for (const char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

// What the profile reader gives back for a value as written.
std::u16string_view ReadsAs(std::u16string_view value) {
  // A value written as "abc" with its quotes reads back as abc; a single quote character is too
  // short to be a pair and stays.
  if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') return value.substr(1, value.size() - 2);
  return value;
}

bool AlreadyThere(const ProfileFile& file, const ProfileValue& v) {
  // Existence is tested separately, because a missing key reads as the default "" and would pass
  // for an empty value already written.
  return file.ValueExists(v.Section, v.Key) && file.ReadString(v.Section, v.Key, u"") == ReadsAs(v.Value);
}

}  // namespace

Lang::Lang(std::u16string fileName) {
  // Refused here because LoadLang itself accepts an empty name and passes it on to
  // OpenLanguageFile.
  if (fileName.empty()) throw LangError(u"Ini filename is empty.");
  FileName = fileName;
  LoadLang(fileName);
}

bool Lang::LoadLang(const std::u16string& fileName) {
  // Returns before anything is changed, so the object keeps its former content and file name.
  if (!fileName.empty() && !FileExists(fileName)) return false;
  const ProfileFile file = OpenLanguageFile(fileName);
  ClearSections();
  FileName = fileName;
  Info.Read(&file);
  std::vector<std::u16string> names = file.ReadSections();
  const auto general = std::find_if(names.begin(), names.end(),
                                    [](const std::u16string& name) { return EqualsNoCase(name, u"General"); });
  // General is held in Info; kept among the sections as well, it would be shown for translation
  // and saved twice.
  if (general != names.end()) names.erase(general);
  Sections.reserve(names.size());
  for (const std::u16string& name : names) Sections.emplace_back(&file, name);
  // False also for a file that holds nothing but General, although Info has been loaded by then.
  return !names.empty();
}

bool Lang::SaveLang() const {
  // A missing file name is the one case reported as false; failed writes reach the caller as
  // exceptions.
  if (FileName.empty()) return false;
  std::vector<ProfileValue> pending;
  Info.Write(pending);
  for (const LangSez& section : Sections) section.Save(pending);
  // A new file is made whole, header and values at once, so a failure leaves no file.
  if (!FileExists(FileName)) {
    ProfileFile::CreateWith(FileName, NewFileStart(), pending);
    return true;
  }
  ProfileFile file(FileName);
  // Values that already read the same are left out, so the file receives just the new and changed
  // ones.
  std::erase_if(pending, [&](const ProfileValue& v) { return AlreadyThere(file, v); });
  file.WriteStrings(pending);
  return true;
}

// An index out of range, such as the -1 of a failed search, gives a shared empty section, so
// lookups can be chained without a check.
const LangSez& Lang::GetSection(int index) const { return IsValidSection(index) ? Sections[index] : EmptyLangSez(); }

const LangSez& Lang::GetSection(std::u16string_view name) const { return GetSection(IndexOfSection(name)); }

bool Lang::SetText(int section, int key, std::u16string text) {
  // The range test comes first and keeps Sections from being indexed with a bad value.
  return IsValidSection(section) && Sections[section].SetText(key, std::move(text));
}

int Lang::IndexOfSection(std::u16string_view name) const {
  for (int i = 0; i < SectionCount(); ++i) {
    // Case is ignored, and of two sections with the same name the first is found.
    if (EqualsNoCase(Sections[i].Name, name)) return i;
  }
  return -1;
}

void Lang::ClearTexts() {
  for (LangSez& section : Sections) section.ClearTexts();
}

void Lang::DropTranslated() {
  // Complete sections go as a whole; the remaining ones then drop their translated keys.
  std::erase_if(Sections, [](const LangSez& section) { return section.IsComplete(); });
  for (LangSez& section : Sections) section.DropTranslated();
}

namespace {

// The result follows the master's order, and sections found in other alone are left out. The
// callback decides how two sections of the same name are combined.
template <class MergeSection>
Lang Merge(const Lang& master, const Lang& other, MergeSection mergeSection) {
  Lang merged;
  merged.Info = other.Info;
  merged.FileName = other.FileName;
  merged.Sections.reserve(master.Sections.size());
  for (const LangSez& section : master.Sections) {
    const int theirs = other.IndexOfSection(section.Name);
    if (theirs < 0) {
      LangSez copy = section;
      // Emptied so that the master's English texts do not pass for translations.
      copy.ClearTexts();
      merged.Sections.push_back(std::move(copy));
    } else {
      merged.Sections.push_back(mergeSection(section, other.Sections[theirs]));
    }
  }
  return merged;
}

}  // namespace

Lang Lang::MergeAllKeys(const Lang& other) const {
  return Merge(*this, other, [](const LangSez& mine, const LangSez& theirs) { return mine.MergeAllKeys(theirs); });
}

Lang Lang::MergeUntranslated(const Lang& other) const {
  Lang merged =
      Merge(*this, other, [](const LangSez& mine, const LangSez& theirs) { return mine.MergeUntranslated(theirs); });
  // Sections left without keys are removed, as they would be tabs with nothing to translate.
  std::erase_if(merged.Sections, [](const LangSez& section) { return section.Keys.empty(); });
  return merged;
}
