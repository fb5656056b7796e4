/*
 * Keeps the list of named masks in step with the settings store and with the user's edits. Loading
 * fills the global FileMasks, the add, modify and delete operations change it in memory, and
 * saving writes it back. Names and texts are parallel lists: entry i of one belongs to entry i of
 * the other, so each change touches both.
 */
#include "app/config/FileMasks.h"

#include <memory>

#include <QComboBox>

#include "app/config/TMaskInput.h"
#include "app/config/TMaskInputTexts.h"
#include "app/program/AppValues.h"
#include "app/program/QtText.h"
#include "app/services/DialogRunner.h"
#include "app/settings/TMyRegistry.h"
#include "language/TheLanguage.h"
#include "platform/Format.h"
#include "platform/MessageBoxService.h"

namespace {

constexpr std::u16string_view kGroup = u"FileMask";

std::u16string NameKey(int i) { return Format(u"Name_%d", i); }
std::u16string TextKey(int i) { return Format(u"Text_%d", i); }

bool IsMaskIndex(int index) { return index >= 0 && index < FileMasks.Count(); }

// Runs the editor pre-filled with a mask; the confirmed name and text on OK.
bool RunMaskEditor(QWidget* owner, bool adding, std::u16string& name, std::u16string& text) {
  // name and text are both input and result; they are overwritten only after OK, so a cancelled
  // editor leaves the caller's strings as they were.
  auto editor = std::make_unique<TMaskInput>(owner);
  ApplyTexts(editor.get(), adding);
  editor->SetMaskName(name);
  editor->SetMaskText(text);
  if (!GetDialogRunner().Run(*editor)) return false;
  name = editor->MaskName;
  text = editor->MaskText;
  return true;
}

}  // namespace

FileMaskList ReadFileMasks(const TMyRegistry* store) {
  FileMaskList masks;
  const int count = store ? store->ReadIntegerDef(u"Mask_Count", 0) : 0;
  // A count of 10001 is refused as a whole, not cut to the limit, and the list then falls back to
  // the single default mask.
  if (count > 0 && count <= MaxStoredMasks) {
    for (int i = 0; i < count; ++i) {
      masks.Names.push_back(store->ReadStringDef(NameKey(i), DefaultMaskName));
      // A missing entry is filled with its default and not skipped, which keeps names and texts
      // the same length.
      masks.Texts.push_back(store->ReadStringDef(TextKey(i), DefaultMaskText));
    }
  }
  if (masks.Count() == 0) {
    masks.Names.emplace_back(DefaultMaskName);
    masks.Texts.emplace_back(DefaultMaskText);
  }
  return masks;
}

void WriteFileMasks(TMyRegistry& store, const FileMaskList& masks) {
  const int count = masks.Count();
  // Lists of unequal length are not written, as the loop below indexes both by the same count.
  if (count <= 0 || masks.Texts.size() != masks.Names.size()) return;
  // Entries beyond the new count are not removed: after shrinking from 5 masks to 2, Name_2 to
  // Name_4 may remain, but the count keeps ReadFileMasks from reaching them.
  store.TryWriteInteger(u"Mask_Count", count);
  for (int i = 0; i < count; ++i) {
    store.TryWriteString(NameKey(i), masks.Names[static_cast<size_t>(i)]);
    store.TryWriteString(TextKey(i), masks.Texts[static_cast<size_t>(i)]);
  }
}

void LoadFileMasks() {
  const std::unique_ptr<TMyRegistry> store = OpenSettingsKey(kGroup);
  FileMasks = ReadFileMasks(store.get());
}

void SaveFileMasks() {
  // With an empty list the store is not even opened, so the masks saved earlier stay there.
  if (FileMasks.Count() <= 0) return;
  if (const std::unique_ptr<TMyRegistry> store = OpenSettingsKey(kGroup)) WriteFileMasks(*store, FileMasks);
}

bool AddFileMask(QWidget* owner) {
  std::u16string name(DefaultMaskName);
  std::u16string text(DefaultMaskText);
  if (!RunMaskEditor(owner, true, name, text)) return false;
  FileMasks.Names.push_back(std::move(name));
  FileMasks.Texts.push_back(std::move(text));
  return true;
}

bool ModifyFileMask(QWidget* owner, int index) {
  if (!IsMaskIndex(index)) return false;
  const auto i = static_cast<size_t>(index);
  // The editor works on copies; the list changes only after OK.
  std::u16string name = FileMasks.Names[i];
  std::u16string text = FileMasks.Texts[i];
  if (!RunMaskEditor(owner, false, name, text)) return false;
  FileMasks.Names[i] = std::move(name);
  FileMasks.Texts[i] = std::move(text);
  return true;
}

bool DeleteFileMask(QWidget* owner, int index) {
  // Without a loaded language the question cannot be asked, so nothing is deleted.
  if (!IsMaskIndex(index) || !TheLanguage) return false;
  const auto i = static_cast<size_t>(index);
  const int answer =
      TheLanguage->ShowMessage(owner, u"MaskDel", MB_YESNO | MB_ICONQUESTION, {FileMasks.Names[i], FileMasks.Texts[i]});
  if (answer != MB_ANSWER_YES) return false;
  // Later masks move down by one: after removing index 1 of 3, the former index 2 is index 1, so
  // indexes held by callers go stale.
  FileMasks.Names.erase(FileMasks.Names.begin() + index);
  FileMasks.Texts.erase(FileMasks.Texts.begin() + index);
  return true;
}

void FillMaskCombo(QComboBox* combo, int index) {
  if (combo == nullptr) return;
  combo->clear();
  for (int i = 0; i < FileMasks.Count(); ++i) {
    const auto at = static_cast<size_t>(i);
    combo->addItem(ToQString(FileMasks.Names[at] + u": " + FileMasks.Texts[at]));
  }
  // Qt selects the first item by itself when an empty combo is filled, so -1 has to be set
  // explicitly to show no selection.
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}
