/*
 * Works on three models: the master read from language 0, the reference language, and a working
 * set merged from the master and the chosen translation. Choosing a translation first settles
 * unsaved edits, then BuildWorkingSet, BuildTabs and BuildKeyList run one after another. The shown
 * section and key are kept both as indexes and as names, and the names find them again after a
 * rebuild. StoreText puts a text into the working set and into a list of stored texts; Save lays
 * that list over a copy of the working set, so texts of keys already taken out still reach the
 * file.
 */
#include "language/editor/TranslationEditor.h"

#include <chrono>
#include <random>

#include "baselib/StringHelpers.h"
#include "baselib/TrimText.h"
#include "language/Language.h"
#include "language/LanguageFileMarker.h"
#include "language/editor/PreviewText.h"
#include "platform/FilePaths.h"
#include "platform/ProfileFileError.h"
#include "platform/TextCase.h"
#include "platform/Unicode.h"
#include "platform/WholeFile.h"

namespace {

std::u16string Marked(const std::u16string& name, bool done) {
  return done ? name : std::u16string(LanguageFileMarker) + name;
}

// Stored texts hold "\n" for a line break; the text boxes show CR LF.
std::u16string ForDisplay(std::u16string_view text) {
  std::u16string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash before any other character, or at the very end, is shown as it stands.
    if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'n') {
      shown += u"\r\n";
      ++i;
    } else {
      shown += text[i];
    }
  }
  return shown;
}

// CR LF, LF and CR alike become "\n": a pasted line break must never start a new line
// in the file.
std::u16string ForStorage(std::u16string_view typed) {
  std::u16string text;
  for (size_t i = 0; i < typed.size(); ++i) {
    if (typed[i] == u'\r' || typed[i] == u'\n') {
      text += u"\\n";
      // Skips the LF of a CR LF pair, so that the pair gives one break and not two.
      if (typed[i] == u'\r' && i + 1 < typed.size() && typed[i + 1] == u'\n') ++i;
    } else {
      text += typed[i];
    }
  }
  return text;
}

std::u16string FolderOf(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"/\\");
  // The slash stays on the folder, so a file name can be appended directly. A path without one
  // gives an empty folder, which NewLanguage refuses.
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

// The language's name as a file name: blanks at its ends trimmed, characters that cannot
// stand in a name replaced; empty when nothing usable is left.
std::u16string LanguageFileName(std::u16string_view name) {
  std::u16string file = TrimText(name);
  ReplaceInvalidFileNameChars(file, true);
  for (char16_t& c : file) {
    if (c < 0x20) c = u'-';
  }
  // Names made of dots alone, such as "..", stand for folders. The search also finds nothing in an
  // empty string, so that case ends here too.
  if (file.find_first_not_of(u'.') == std::u16string::npos) return {};
  return file;
}

// Looks through the names ignoring case, so german.ini counts as present when German.ini is asked
// for, even on a file system that tells them apart. A folder that cannot be opened counts as
// holding nothing.
bool FolderHoldsName(const std::u16string& folder, const std::u16string& name) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(ToFsPath(folder), error)) {
    if (EqualsNoCase(FromFsPath(entry.path().filename()), name)) return true;
  }
  return false;
}

std::function<int()> ClockSeededRandom() {
  // std::function needs a copyable callable; through the shared pointer its copies draw from one
  // engine instead of repeating the same numbers.
  auto engine = std::make_shared<std::minstd_rand>(
      static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return [engine] { return static_cast<int>((*engine)() % 32768); };
}

}  // namespace

// Both early returns leave enabled_ false, and the actions that load or rebuild test it. The
// master is loaded once, here, from language 0.
TranslationEditor::TranslationEditor(Language* language, std::function<int()> random, void* owner)
    : language_(language), random_(random ? std::move(random) : ClockSeededRandom()), owner_(owner) {
  if (!language_) return;
  if (!EqualsNoCase(language_->GetName(0), ReferenceLanguageName)) {
    language_->ShowMessage(owner_, u"English.ini file missing!", BoxError);
    return;
  }
  Master.LoadLang(language_->GetIniFile(0));
  enabled_ = true;
}

void TranslationEditor::Start(bool showTranslated) {
  if (!enabled_) return;
  // Set directly and not through SetShowTranslated, which would build a working set before a
  // translation is chosen.
  ShowTranslated = showTranslated;
  ChooseReference(0);
  ChooseTranslation(language_->Current);
}

void TranslationEditor::LoadReference(int index) {
  SrcIndex = index;
  // LoadLang leaves its object untouched when the file is gone. Starting from an empty one keeps
  // the former reference's texts from appearing under the new index.
  Reference = Lang();
  Reference.LoadLang(language_->GetIniFile(index));
}

void TranslationEditor::ChooseReference(int index) {
  if (!enabled_ || index == SrcIndex) return;
  LoadReference(index);
}

void TranslationEditor::ChooseTranslation(int index) {
  // The order counts: choosing the same translation again asks nothing, and a failed save returns
  // before DstIndex changes, so index and working set still belong together.
  if (!enabled_ || index == DstIndex || !SaveOrDropEdits()) return;
  DstIndex = index;
  BuildWorkingSet();
}

void TranslationEditor::SetShowTranslated(bool showTranslated) {
  // The rebuild reads the translation from its file again, so edits must be saved or given up
  // before it.
  if (!enabled_ || !SaveOrDropEdits()) return;
  ShowTranslated = showTranslated;
  BuildWorkingSet();
}

bool TranslationEditor::SaveOrDropEdits() {
  if (!Modified) return true;
  const int answer = language_->ShowMessage(
      owner_, u"Current translation will be lost!\n\nDo you want save it before proced?", BoxQuestion);
  // Edits that could not be saved stay, with the translation they belong to.
  if (answer == AnswerYes && !Save()) return false;
  Modified = false;
  return true;
}

void TranslationEditor::BuildWorkingSet() {
  // These texts belong to the previous translation; left in the list, the next Save would write
  // them into the new one's file.
  stored_.clear();
  Lang translation;
  translation.LoadLang(language_->GetIniFile(DstIndex));
  // Both merges take the sections from the master but Info and the file name from the translation,
  // so Save writes to the translation's file.
  Working = ShowTranslated ? Master.MergeAllKeys(translation) : Master.MergeUntranslated(translation);
  BuildTabs();
}

void TranslationEditor::BuildTabs() {
  SectionFlags.clear();
  KeyFlags.clear();
  TabIndex = -1;
  KeyIndex = -1;
  // Returns with both indexes at -1 but leaves the names alone, so a later rebuild can come back
  // to the same place.
  if (Working.Sections.empty()) return;
  for (const LangSez& section : Working.Sections) SectionFlags.push_back(section.IsComplete() ? 1 : 0);
  // The position may have changed: with A, B and C and C shown, dropping A moves C from index 2 to
  // 1. If the section itself is gone, the first one is shown.
  const int named = Working.IndexOfSection(SectionName);
  TabIndex = named >= 0 ? named : 0;
  SectionName = Working.Sections[TabIndex].Name;
  BuildKeyList();
}

void TranslationEditor::BuildKeyList() {
  KeyFlags.clear();
  KeyIndex = -1;
  const LangSez& section = Working.GetSection(TabIndex);
  if (section.Keys.empty()) return;
  for (const LangKey& key : section.Keys) KeyFlags.push_back(key.Text.empty() ? 0 : 1);
  // Looks for the key by name, as for the section, and falls back to the first one.
  const int named = section.IndexOfKey(KeyName);
  KeyIndex = named >= 0 ? named : 0;
  KeyName = section.Keys[KeyIndex].Name;
}

// Does not check the index: SelectTab tests it before the call, and NextUntranslated stays below
// the number of tabs.
void TranslationEditor::ShowTab(int index) {
  TabIndex = index;
  SectionName = Working.Sections[index].Name;
  KeyIndex = -1;
  // Cleared so that the new tab opens at its first key, not at one that happens to share the old
  // key's name.
  KeyName.clear();
  BuildKeyList();
}

void TranslationEditor::SelectTab(int index) {
  if (!Working.IsValidSection(index) || index == TabIndex) return;
  ShowTab(index);
}

void TranslationEditor::SelectKey(int index) {
  const LangSez& section = Working.GetSection(TabIndex);
  if (!section.IsValidKey(index) || index == KeyIndex) return;
  KeyIndex = index;
  KeyName = section.Keys[index].Name;
}

void TranslationEditor::StoreText(std::u16string_view typed) {
  if (KeyFlags.empty() || SectionFlags.empty() || Working.Sections.empty()) return;
  // The text goes to the key named by SectionName and KeyName, so those must still name the key it
  // was typed for.
  const int section = Working.IndexOfSection(SectionName);
  const int key = Working.GetSection(section).IndexOfKey(KeyName);
  if (key < 0) return;
  std::u16string text = ForStorage(TrimText(typed));
  // An unchanged text returns before Modified is set, so handing over the text before an action
  // does not by itself create something to save.
  if (text == Working.Sections[section].Keys[key].Text) return;
  // The list takes a copy, since the next line moves text away. Storing the same key twice adds
  // two entries; Save applies them in order, so the later one wins.
  stored_.push_back({SectionName, KeyName, text});
  Working.SetText(section, key, std::move(text));
  const bool hasText = !Working.Sections[section].Keys[key].Text.empty();
  // KeyFlags describes the shown section alone. Both flags can also fall back to 0, when a text is
  // cleared.
  if (section == TabIndex) KeyFlags[key] = hasText ? 1 : 0;
  SectionFlags[section] = Working.Sections[section].IsComplete() ? 1 : 0;
  Modified = true;
}

// Searches the rest of the shown tab, then the later incomplete tabs, then once more from tab 0.
// With three tabs and key 2 of tab 1 shown, the order is tab 1 from key 3, tab 2, tab 0, and tab 1
// from its first key. If all tabs are complete it returns false with tab 0 shown, because the wrap
// has already switched to it.
bool TranslationEditor::NextUntranslated() {
  if (TabIndex < 0) return false;
  const int tabs = Working.SectionCount();
  int tab = TabIndex;
  int pos = KeyIndex + 1;
  bool wrapped = false;
  for (;;) {
    while (pos < static_cast<int>(KeyFlags.size()) && KeyFlags[pos]) ++pos;
    if (pos < static_cast<int>(KeyFlags.size())) {
      SelectKey(pos);
      return true;
    }
    do {
      ++tab;
    } while (tab < tabs && SectionFlags[tab]);
    if (tab >= tabs) {
      // A second run past the last tab means that all have been looked at; without this test the
      // loop would not end.
      if (wrapped) return false;
      tab = 0;
      wrapped = true;
    }
    // Rebuilds KeyFlags for the new tab, which the search at the top of the loop then reads.
    ShowTab(tab);
    pos = 0;
  }
}

void TranslationEditor::Refresh() {
  if (!enabled_) return;
  // Modified and the stored texts are left alone, so a key dropped here is still written by the
  // next Save.
  Working.DropTranslated();
  BuildTabs();
}

void TranslationEditor::PreviewMessage(std::u16string_view typed, int type) {
  language_->ShowText(owner_, PreviewText(TrimText(typed), random_()), type);
}

bool TranslationEditor::Save() {
  // Works on a copy, so keys put back for the file do not reappear in the window.
  Lang out = Working;
  for (const StoredText& stored : stored_) {
    int section = out.IndexOfSection(stored.Section);
    if (section < 0) {
      // A refresh removes a completed section as a whole, so the section may have to be added
      // again before its key.
      out.Sections.emplace_back();
      out.Sections.back().Name = stored.Section;
      section = out.SectionCount() - 1;
    }
    LangSez& keys = out.Sections[section];
    const int key = keys.IndexOfKey(stored.Key);
    if (key < 0) {
      keys.Keys.emplace_back(stored.Key, stored.Text);
    } else {
      keys.Keys[key].Text = stored.Text;
    }
  }
  try {
    // A translation whose file vanished after the scan has no name to be saved under.
    if (!out.SaveLang()) throw ProfileFileError(u"Unable to write to the file of " + out.Info.Language);
  } catch (const ProfileFileError& error) {
    language_->ShowText(owner_, error.Text(), BoxError);
    return false;
  }
  // Reached after a successful write alone. A failure returns above with the list and the flag
  // intact, so saving can be tried again.
  stored_.clear();
  Modified = false;
  return true;
}

TranslationEditor::NewResult TranslationEditor::NewLanguage(LangInfo info) {
  if (!SaveOrDropEdits()) return NewResult::Refused;
  info.Language = TrimText(info.Language);
  const std::u16string fileName = LanguageFileName(info.Language);
  const std::u16string folder = FolderOf(Master.FileName);
  const std::u16string iniName = fileName + u".ini";
  // A name too long for the file (and the temporary file it is written through) is
  // refused before anything is made.
  if (fileName.empty() || folder.empty() || ToUtf8(iniName).size() > MaxWholeFileNameBytes) {
    language_->ShowMessage(owner_, u"\"%s\" cannot be used as the name of a language file!", BoxError,
                           {info.Language});
    return NewResult::Refused;
  }
  if (FolderHoldsName(folder, iniName)) {
    language_->ShowMessage(owner_, u"Language file \"%s\" already exists!", BoxError, {iniName});
    return NewResult::Refused;
  }
  // Copying the master gives the new file all its sections and keys; the texts are then emptied
  // and the General data replaced.
  Lang created = Master;
  created.FileName = folder + iniName;
  created.Info = info;
  created.ClearTexts();
  try {
    created.SaveLang();
  } catch (const ProfileFileError& error) {
    language_->ShowText(owner_, error.Text(), BoxError);
    return NewResult::Refused;
  }

  // The paths are taken before the rescan, because the old indexes may name other languages after
  // it.
  const std::u16string reference = language_->GetIniFile(SrcIndex);
  const std::u16string previous = language_->GetIniFile(DstIndex);
  language_->ScanLanguages();
  auto indexOf = [&](const std::u16string& path) {
    for (int i = 0; i < language_->Count; ++i) {
      if (language_->GetIniFile(i) == path) return i;
    }
    return -1;
  };
  // The list may have shifted: both sides are found again by their files.
  const int referenceIndex = indexOf(reference);
  LoadReference(referenceIndex >= 0 ? referenceIndex : 0);
  const int newIndex = indexOf(created.FileName);
  if (newIndex < 0) {
    // Becomes -1 if the previous file is no longer listed either; the working set stays as it is.
    DstIndex = indexOf(previous);
    language_->ShowMessage(owner_, u"The new language \"%s\" was saved but is not listed among the languages!",
                           BoxError, {info.Language});
    return NewResult::NotFound;
  }
  DstIndex = newIndex;
  BuildWorkingSet();
  return NewResult::Created;
}

void TranslationEditor::EditInfo(const LangInfo& info) {
  // Confirming unchanged data does not mark the translation as modified.
  if (!enabled_ || info == Working.Info) return;
  Working.Info = info;
  Modified = true;
}

bool TranslationEditor::Accept() { return !Modified || Save(); }

std::vector<std::u16string> TranslationEditor::TabCaptions() const {
  std::vector<std::u16string> captions;
  for (size_t i = 0; i < Working.Sections.size(); ++i) {
    captions.push_back(Marked(Working.Sections[i].Name, SectionFlags[i] != 0));
  }
  return captions;
}

std::vector<std::u16string> TranslationEditor::KeyCaptions() const {
  std::vector<std::u16string> captions;
  const LangSez& section = Working.GetSection(TabIndex);
  // Counts over KeyFlags, which is empty when no tab is shown, so the section is not indexed in
  // that case.
  for (size_t i = 0; i < KeyFlags.size(); ++i) captions.push_back(Marked(section.Keys[i].Name, KeyFlags[i] != 0));
  return captions;
}

std::u16string TranslationEditor::ReferenceText() const {
  if (KeyIndex < 0) return {};
  // Looked up by name, since the reference file may order its sections and keys differently. A key
  // without a text there shows the English one.
  const LangKey& key = Reference.GetSection(SectionName).GetKey(KeyName);
  return ForDisplay(!key.Text.empty() ? key.Text : Master.GetSection(SectionName).GetKey(KeyName).Text);
}

std::u16string TranslationEditor::WorkingText() const {
  return ForDisplay(Working.GetSection(TabIndex).GetKey(KeyIndex).Text);
}

int TranslationEditor::ReadingOrder() const {
  const int mode = Working.Info.BiDiMode;
  return mode >= 1 && mode <= 3 ? mode : 0;
}
