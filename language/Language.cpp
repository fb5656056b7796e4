/*
 * Keeps the list of language files and the loaded texts of one of them. Scanning fills four
 * parallel lists and moves the reference language to index 0, where LoadLanguage looks for texts
 * that the chosen language leaves empty. The constructor scans, writes the English files when
 * index 0 is not the reference language, scans again and loads entry 0. Message boxes and
 * formatted texts then go from key to text through GetMessageText and get their arguments in
 * FillIn.
 */
#include "language/Language.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "baselib/TrimText.h"
#include "language/EnglishData.h"
#include "language/LanguageFileSource.h"
#include "language/LanguageFileMarker.h"
#include "platform/FilePaths.h"
#include "platform/Folders.h"
#include "platform/MessageBoxService.h"
#include "platform/ProfileFile.h"
#include "platform/TextCase.h"
#include "platform/WholeFile.h"

namespace {

constexpr std::u16string_view kGeneral = u"General";
constexpr std::u16string_view kMessages = u"Messages";
constexpr std::array<std::u16string_view, 4> kTrayKeys = {u"TrayIcon_Open", u"TrayIcon_Split", u"TrayIcon_Scan1",
                                                          u"TrayIcon_ScanX"};

struct LanguageInfo {
  std::u16string name;
  std::u16string font;
  bool IsLanguage() const { return !name.empty() && !font.empty(); }
};

// A file is a language file only when it names its language and its default font.
LanguageInfo ReadLanguageInfo(const ProfileFile& file) {
  return {TrimText(file.ReadString(kGeneral, u"Language", u"")), TrimText(file.ReadString(kGeneral, u"DefaultFont", u""))};
}

bool EndsWithIni(std::u16string_view name) {
  return name.size() >= 4 && EqualsNoCase(name.substr(name.size() - 4), u".ini");
}

// The language files of a folder in the order a Windows folder listing gives them.
std::vector<std::u16string> ListIniFiles(std::u16string_view folder) {
  std::vector<std::u16string> names;
  if (folder.empty()) return names;
  std::error_code ec;
  // The error_code forms keep a missing or unreadable folder from throwing: the loop ends and the
  // names found so far are returned.
  for (std::filesystem::directory_iterator it(ToFsPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    std::u16string name = FromFsPath(it->path().filename());
    if (EndsWithIni(name)) names.push_back(std::move(name));
  }
  // Names that differ only in case compare equal at first, so the exact comparison settles their
  // order and keeps the language numbers the same from scan to scan.
  std::sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
    const int order = CompareNoCase(a, b);
    return order != 0 ? order < 0 : a < b;
  });
  return names;
}

bool IsFile(std::u16string_view path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(ToFsPath(path), ec);
}

std::u16string ReplaceLineBreaks(std::u16string text) {
  // Each two-character sequence shrinks to one character, so the search goes on right behind the
  // inserted break and finds a second sequence that follows directly.
  for (size_t at = text.find(u"\\n"); at != std::u16string::npos; at = text.find(u"\\n", at + 1)) {
    text.replace(at, 2, u"\n");
  }
  return text;
}

// The built-in English messages: what the program's call sites were written against.
std::u16string BuiltinEnglishMessage(std::u16string_view key) {
  // Parsed on the first call and kept for the life of the process.
  static const ProfileFile english = ProfileFile::FromBytes(std::string(EnglishIniData()));
  return TrimText(english.ReadString(kMessages, TrimText(key), u""));
}

}  // namespace

Language::Language(LanguageSetup setup) : setup_(std::move(setup)) {
  SetFolders(setup_.AppDir);
  ScanLanguageFiles();
  if (Count == 0 || !EqualsNoCase(Names[0], ReferenceLanguageName)) {
    // With other languages present a failed write is let pass, since those can still be loaded.
    if (Count > 0) {
      WriteEnglishFiles(0777);
    } else if (!(CreateFolderTree(LangFolder) && CreateFolderTree(FlagFolder) && WriteEnglishFiles(0777))) {
      // The program's folder cannot hold them: use the user's own data folder, private to
      // the user, so that the program never runs without a language.
      const std::u16string dataFolder = UserDataFolder();
      if (!dataFolder.empty()) {
        SetFolders(dataFolder);
        if (CreateFolderTree(LangFolder, 0700) && CreateFolderTree(FlagFolder, 0700)) WriteEnglishFiles(0700);
      }
    }
    // Current is still -1, so this loads no texts; it is called for its fallback to the English
    // data in memory, which leaves at least one language for the selection below.
    ScanLanguages();
  }
  SelectLanguage(0);
}

// File names are appended to these folders directly, hence the need for the closing '/'. An empty
// base leaves all three empty, and a scan then finds nothing.
void Language::SetFolders(std::u16string_view base) {
  BaseFolder.clear();
  LangFolder.clear();
  FlagFolder.clear();
  if (base.empty()) return;
  BaseFolder = base;
  LangFolder = BaseFolder + u"LANG/";
  FlagFolder = BaseFolder + u"FLAG/";
}

bool Language::WriteEnglishFiles(unsigned folderMode) {
  const std::u16string iniPath = LangFolder + u"English.ini";
  // Another language's file saved under this name is the user's work: it stays.
  if (ReadLanguageInfo(ProfileFile(iniPath)).IsLanguage()) return true;
  if (!WriteFileAtomically(ToFsPath(iniPath), EnglishIniData())) return false;
  // The flag is optional: its failure does not change the result, and the scan lists a language
  // without a bitmap with an empty flag path.
  if (CreateFolderTree(FlagFolder, folderMode)) WriteFileAtomically(ToFsPath(FlagFolder + u"English.bmp"), EnglishFlagData());
  return true;
}

void Language::ScanLanguages() {
  ScanLanguageFiles();
  if (Count == 0) AddBuiltinEnglish();
  // The list may have shrunk since the last load. A number that no longer fits gets its texts
  // cleared, so that none remain from a language that is gone.
  if (Current >= 0 && Current < Count) {
    LoadLanguage(Current);
  } else {
    ClearLoadedTexts();
  }
}

// The empty path in IniFiles is what makes LoadLanguage read this entry from memory later.
void Language::AddBuiltinEnglish() {
  const LanguageInfo info = ReadLanguageInfo(OpenLanguageFile(u""));
  Count = 1;
  FlagFiles = {u""};
  IniFiles = {u""};
  Names = {info.name};
  DefaultFonts = {info.font};
}

void Language::ScanLanguageFiles() {
  Count = 0;
  FlagFiles.clear();
  IniFiles.clear();
  Names.clear();
  DefaultFonts.clear();
  int english = -1;
  for (const std::u16string& fileName : ListIniFiles(LangFolder)) {
    const std::u16string path = LangFolder + fileName;
    const LanguageInfo info = ReadLanguageInfo(ProfileFile(path));
    if (!info.IsLanguage()) continue;
    // Count is not yet raised here, so it is the index this entry is about to get.
    if (EqualsNoCase(info.name, ReferenceLanguageName)) english = Count;  // the last one wins
    // The flag goes by the file's name, not the language's: Deutsch.ini looks for Deutsch.bmp.
    std::u16string flag = FlagFolder + fileName.substr(0, fileName.rfind(u'.')) + u".bmp";
    if (!IsFile(flag)) flag.clear();
    ++Count;
    DefaultFonts.push_back(info.font);
    FlagFiles.push_back(std::move(flag));
    IniFiles.push_back(path);
    Names.push_back(info.name);
  }
  // At 0 the reference language is already first, and -1 means there is none; the first file in
  // name order then serves as the reference.
  if (english > 0) {
    for (auto* list : {&FlagFiles, &IniFiles, &Names, &DefaultFonts}) {
      // Moves one entry to the front and keeps the order of the rest: with english at 2, A B E D
      // becomes E A B D. All four lists must turn alike, or an index would mix two languages.
      std::rotate(list->begin(), list->begin() + english, list->begin() + english + 1);
    }
  }
}

void Language::ClearLoadedTexts() {
  MessageKeys.clear();
  MessageTexts.clear();
  for (auto& text : TrayTexts) text.clear();
}

// Choosing the current language again does not read its file again; ScanLanguages does that.
void Language::SelectLanguage(int index) {
  if (index < 0 || index >= Count) return;
  if (index != Current) LoadLanguage(index);
  Current = index;
}

// Does not touch Current; SelectLanguage sets it after the load.
bool Language::LoadLanguage(int index) {
  if (index < 0 || index >= Count) return false;
  const ProfileFile current = OpenLanguageFile(IniFiles[static_cast<size_t>(index)]);
  const ProfileFile reference = OpenLanguageFile(IniFiles[0]);
  for (size_t i = 0; i < kTrayKeys.size(); ++i) {
    TrayTexts[i] = ReadText(current, reference, u"TrayIcon", kTrayKeys[i], u"");
  }
  // The keys come from the chosen language's file alone. A key that only the reference file holds
  // is not listed, and GetMessageText returns the key itself for it.
  MessageKeys = current.ReadSection(kMessages);
  MessageTexts.clear();
  for (const auto& key : MessageKeys) MessageTexts.push_back(ReadText(current, reference, kMessages, key, u""));
  DefaultFont = DefaultFonts[static_cast<size_t>(index)];
  // A reading order outside the four known ones is taken as left to right.
  const int mode = current.ReadInteger(kGeneral, u"BiDiMode", 0);
  BiDiMode = static_cast<uint8_t>(mode >= 0 && mode <= 3 ? mode : 0);
  // The callback may be unset, and calling an empty std::function would throw.
  if (setup_.ApplyReadingOrder) setup_.ApplyReadingOrder(BiDiMode);
  return true;
}

std::u16string Language::ReadText(const ProfileFile& current, const ProfileFile& reference, std::u16string_view section,
                                  std::u16string_view key, std::u16string_view fallback) {
  const std::u16string value = current.ReadString(section, key, fallback);
  if (!value.empty()) return TrimText(value);
  // The marker stays even when the reference has no text either, so the gap remains visible.
  std::u16string marked(LanguageFileMarker);
  marked += reference.ReadString(section, key, fallback);
  return TrimText(marked);
}

// An index out of range gives an empty string here and in the two getters below, so the -1 of
// IndexOfName can be passed on unchecked.
std::u16string Language::GetIniFile(int index) const {
  return index >= 0 && index < Count ? IniFiles[static_cast<size_t>(index)] : std::u16string();
}

std::u16string Language::GetName(int index) const {
  return index >= 0 && index < Count ? Names[static_cast<size_t>(index)] : std::u16string();
}

std::u16string Language::GetFlagFile(int index) const {
  return index >= 0 && index < Count ? FlagFiles[static_cast<size_t>(index)] : std::u16string();
}

int Language::IndexOfName(std::u16string_view name) const {
  const std::u16string wanted = TrimText(name);
  for (size_t i = 0; i < Names.size(); ++i) {
    if (EqualsNoCase(Names[i], wanted)) return static_cast<int>(i);
  }
  return -1;
}

std::u16string Language::GetMessageText(std::u16string_view key) const {
  const std::u16string wanted = TrimText(key);
  // A plain search from the front: of two keys that differ only in case, the first in the file
  // wins.
  for (size_t i = 0; i < MessageKeys.size() && i < MessageTexts.size(); ++i) {
    if (EqualsNoCase(MessageKeys[i], wanted)) return MessageTexts[i];
  }
  return std::u16string(key);
}

// Tries the given text, then the built-in English one, and returns the given text unfilled when
// neither fits the arguments. Without arguments nothing is parsed, so placeholders in the text
// stay as they are.
std::u16string Language::FillIn(std::u16string_view key, const std::u16string& text, std::span<const FormatArg> args,
                                bool lineBreaks) const {
  if (args.empty()) return text;
  if (auto filled = TryFormatArgs(text, args)) return *std::move(filled);
  std::u16string english = BuiltinEnglishMessage(key);
  // The given text already had its line breaks replaced by the caller; the English substitute
  // comes raw from the file data and needs the same step.
  if (lineBreaks) english = ReplaceLineBreaks(std::move(english));
  if (!english.empty()) {
    if (auto filled = TryFormatArgs(english, args)) return *std::move(filled);
  }
  return text;
}

int Language::ShowMessageBox(void* owner, std::u16string_view captionKey, std::u16string_view textKey, int type,
                             std::span<const FormatArg> args) const {
  std::u16string caption = captionKey.empty() ? setup_.AppTitle : GetMessageText(captionKey);
  if (caption.empty()) caption = setup_.AppTitle;
  // Line breaks are replaced before the arguments go in, so an argument such as C:\new keeps its
  // backslash and n.
  const std::u16string text = FillIn(textKey, ReplaceLineBreaks(GetMessageText(textKey)), args, true);
  MessageBoxService* boxes = GetMessageBoxService();
  return boxes ? boxes->Show(owner, caption, text, type) : 0;
}

int Language::ShowMessageBox(void* owner, std::u16string_view captionKey, std::u16string_view textKey, int type,
                             std::initializer_list<FormatArg> args) const {
  // The explicit span picks the other overload; passing args as it stands would call this one
  // again without end.
  return ShowMessageBox(owner, captionKey, textKey, type, std::span<const FormatArg>(args.begin(), args.size()));
}

int Language::ShowMessage(void* owner, std::u16string_view textKey, int type, std::span<const FormatArg> args) const {
  // The empty caption key selects AppTitle.
  return ShowMessageBox(owner, u"", textKey, type, args);
}

int Language::ShowMessage(void* owner, std::u16string_view textKey, int type,
                          std::initializer_list<FormatArg> args) const {
  return ShowMessageBox(owner, u"", textKey, type, std::span<const FormatArg>(args.begin(), args.size()));
}

int Language::ShowText(void* owner, std::u16string_view text, int type) const {
  MessageBoxService* boxes = GetMessageBoxService();
  return boxes ? boxes->Show(owner, setup_.AppTitle, ReplaceLineBreaks(std::u16string(text)), type) : 0;
}

std::u16string Language::FormatMessageText(std::u16string_view key, std::span<const FormatArg> args) const {
  if (key.empty()) return {};
  // With false, the English fallback keeps its "\n" sequences too, in line with the text from
  // GetMessageText.
  return FillIn(key, GetMessageText(key), args, false);
}

std::u16string Language::FormatMessageText(std::u16string_view key, std::initializer_list<FormatArg> args) const {
  return FormatMessageText(key, std::span<const FormatArg>(args.begin(), args.size()));
}

// Until a language is loaded, and after ClearLoadedTexts, valid numbers give empty texts too.
std::u16string Language::GetTrayText(int index) const {
  return index >= 0 && index < static_cast<int>(TrayTexts.size()) ? TrayTexts[static_cast<size_t>(index)]
                                                                    : std::u16string();
}
