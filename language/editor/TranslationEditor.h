#pragma once
// What the translation window does, without its widgets: the English master, the
// reference language and the working set (the translation laid over the master's
// sections and keys, every key or only the untranslated ones), which section and key are
// shown, what is still untranslated, storing typed texts, stepping to the next
// untranslated key, new languages, the General data and saving. The window shows what
// this class holds and passes on what the user does; before every action it hands over
// the typed text with StoreText, since shortcuts and default buttons do not move focus.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "language/model/Lang.h"

class Language;

class TranslationEditor {
public:
  // Message-box types of the editor's questions and notices.
  static constexpr int BoxError = 16;
  static constexpr int BoxQuestion = 52;  // Yes/No with the warning icon
  static constexpr int AnswerYes = 6;

  // random gives the preview's numbers, 0..32767; a clock-seeded generator when empty.
  // Without a language manager, or when its language 0 is not English, the editor is
  // disabled (the latter with a message).
  explicit TranslationEditor(Language* language, std::function<int()> random = {}, void* owner = nullptr);

  bool Enabled() const { return enabled_; }
  // The window's start: reference 0, translation the program's current language.
  void Start(bool showTranslated);

  void ChooseReference(int index);
  void ChooseTranslation(int index);
  void SetShowTranslated(bool showTranslated);
  void SelectTab(int index);
  void SelectKey(int index);
  // The text typed for the shown key, trimmed, every kind of line break kept as "\n".
  void StoreText(std::u16string_view typed);
  // Shows the next key without a text after the shown one, wrapping once to the first
  // tab; false when there is none.
  bool NextUntranslated();
  // Takes the keys translated so far out of the working set; their texts are kept for
  // the next save.
  void Refresh();
  // The typed text as a message box: placeholders filled with a sample number and
  // "A STRING"; the text itself is shown, never the message a key of that name gives.
  void PreviewMessage(std::u16string_view typed, int type);

  enum class NewResult { Created, Refused, NotFound };
  // Creates the language file for info beside the master, every key empty, and switches
  // to it. Refused (with a message) for a name that makes no file name or whose file
  // exists; NotFound (with a message, the previous translation kept) when the rescanned
  // languages do not list it.
  NewResult NewLanguage(LangInfo info);
  // The working set takes the edited General data; that alone is a change to save.
  void EditInfo(const LangInfo& info);
  // Saves a modified working set; false, with the error shown, when it cannot be saved.
  bool Accept();

  // What the window shows.
  std::vector<std::u16string> TabCaptions() const;
  std::vector<std::u16string> KeyCaptions() const;
  std::u16string ReferenceText() const;  // line breaks as CR LF
  std::u16string WorkingText() const;
  // The translation's reading order, 0 (left to right) unless its BiDiMode is 1..3.
  int ReadingOrder() const;
  // A key is shown, so there is something to translate.
  bool HasKey() const { return KeyIndex >= 0; }

  Lang Master;
  Lang Reference;
  Lang Working;
  std::vector<uint8_t> SectionFlags;  // 1 for a complete working section
  std::vector<uint8_t> KeyFlags;      // 1 for a key of the shown section that has a text
  int TabIndex = -1;
  int KeyIndex = -1;
  std::u16string SectionName;
  std::u16string KeyName;
  bool Modified = false;
  int SrcIndex = -1;
  int DstIndex = -1;
  bool ShowTranslated = false;

private:
  // Asks whether to save unsaved edits before they are replaced; false when they were to be
  // saved and could not be, and so must stay.
  bool SaveOrDropEdits();
  void BuildWorkingSet();
  void BuildTabs();
  void BuildKeyList();
  void ShowTab(int index);
  // Saves the working set with every text stored since the last save; false, with the
  // error shown, when the file cannot be written.
  bool Save();
  void LoadReference(int index);

  Language* language_ = nullptr;
  std::function<int()> random_;
  void* owner_ = nullptr;
  bool enabled_ = false;
  // Every text stored since the last save, as (section, key, text): a refresh may take
  // its key out of the working set before it is saved.
  struct StoredText {
    std::u16string Section;
    std::u16string Key;
    std::u16string Text;
  };
  std::vector<StoredText> stored_;
};
