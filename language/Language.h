#pragma once
// The program's text manager: finds the language files in LANG/ (writing the built-in
// English file and flag when no usable English file exists), keeps the list of languages
// and the current language's messages, tray texts, reading order and default font, and
// builds message boxes from message keys. English is the reference language: a text the
// current language lacks comes from the English file behind LanguageFileMarker.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "language/LanguageSetup.h"
#include "platform/Format.h"

class ProfileFile;

class Language {
public:
  // Finds the languages beside the program (AppDir), else in the per-user data folder,
  // writes the English files when needed and selects language 0.
  explicit Language(LanguageSetup setup);
  Language(const Language&) = delete;
  Language& operator=(const Language&) = delete;

  // Base folder ending in '/', or empty; LANG/ and FLAG/ lie below it.
  void SetFolders(std::u16string_view base);
  // Rebuilds the language lists from LANG/; Current keeps its number, and the current
  // language's texts are loaded again so they never stay stale.
  void ScanLanguages();
  // Loads the language unless it is already current; ignored outside 0..Count-1.
  void SelectLanguage(int index);
  // Reads the language's tray texts, messages, default font and reading order.
  bool LoadLanguage(int index);

  // The trimmed value from `current`; when that is empty, the marker and the value from
  // `reference`, trimmed.
  static std::u16string ReadText(const ProfileFile& current, const ProfileFile& reference, std::u16string_view section,
                                 std::u16string_view key, std::u16string_view fallback);

  std::u16string GetIniFile(int index) const;
  std::u16string GetName(int index) const;
  std::u16string GetFlagFile(int index) const;
  // The index of the trimmed name (without regard to case), -1 when absent.
  int IndexOfName(std::u16string_view name) const;

  // The current language's text of a `Messages` key (trimmed, without regard to case),
  // else the key itself as passed: callers pass fixed English sentences this way.
  std::u16string GetMessageText(std::u16string_view key) const;

  // Shows a box through the message-box service with the message of textKey (each "\n"
  // a line break, filled with the arguments) and the message of captionKey as caption
  // (AppTitle for none); returns the button pressed (1 OK, 6 Yes, 7 No; 0 without a
  // service). A text whose placeholders do not fit the arguments falls back to the
  // built-in English text, then to the text unformatted.
  int ShowMessageBox(void* owner, std::u16string_view captionKey, std::u16string_view textKey, int type,
                     std::initializer_list<FormatArg> args = {}) const;
  int ShowMessageBox(void* owner, std::u16string_view captionKey, std::u16string_view textKey, int type,
                     std::span<const FormatArg> args) const;
  int ShowMessage(void* owner, std::u16string_view textKey, int type, std::initializer_list<FormatArg> args = {}) const;
  int ShowMessage(void* owner, std::u16string_view textKey, int type, std::span<const FormatArg> args) const;

  // Shows text itself (each "\n" a line break), never a message that a key of that name
  // would give, captioned AppTitle; the button pressed as ShowMessageBox returns it.
  int ShowText(void* owner, std::u16string_view text, int type) const;

  // The message of key filled with the arguments, "\n" left as it is; empty for no key.
  std::u16string FormatMessageText(std::u16string_view key, std::initializer_list<FormatArg> args = {}) const;
  std::u16string FormatMessageText(std::u16string_view key, std::span<const FormatArg> args) const;

  // TrayIcon_Open, TrayIcon_Split, TrayIcon_Scan1, TrayIcon_ScanX for 0..3, else empty.
  std::u16string GetTrayText(int index) const;

  int Current = -1;
  std::u16string BaseFolder;
  std::u16string LangFolder;
  std::u16string FlagFolder;
  int Count = 0;
  // Parallel per-language lists: flag bitmap (empty for none), file, name, default font.
  std::vector<std::u16string> FlagFiles;
  std::vector<std::u16string> IniFiles;
  std::vector<std::u16string> Names;
  std::vector<std::u16string> DefaultFonts;
  // The current language's `Messages` keys in file order, and their texts.
  std::vector<std::u16string> MessageKeys;
  std::vector<std::u16string> MessageTexts;
  uint8_t BiDiMode = 0;
  std::u16string DefaultFont;
  int DefaultFontSize = 8;
  std::array<std::u16string, 4> TrayTexts;

private:
  bool WriteEnglishFiles(unsigned folderMode);
  // The language files of LANG/, English first; nothing else.
  void ScanLanguageFiles();
  // The built-in English file from memory, when no folder holds a language.
  void AddBuiltinEnglish();
  void ClearLoadedTexts();
  std::u16string FillIn(std::u16string_view key, const std::u16string& text, std::span<const FormatArg> args,
                        bool lineBreaks) const;

  LanguageSetup setup_;
};
