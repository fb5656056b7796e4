// What the main window's creation builds from the language and the settings: the
// language menu and the chosen language, the user-interface font and the file-mask list.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLocale>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>

#include "app/config/FileMasks.h"
#include "app/config/TCfg.h"
#include "app/config/TCfgTexts.h"
#include "app/config/TheConfig.h"
#include "app/dialogs/TTntOpenTextDialog.h"
#include "app/dialogs/TTntOpenTextDialogTexts.h"
#include "app/dialogs/TTntSaveTextDialog.h"
#include "app/dialogs/TTntSaveTextDialogTexts.h"
#include "app/log/TLogWindow.h"
#include "app/log/TLogWindowTexts.h"
#include "app/main/TMain.h"
#include "app/main/TMainTexts.h"
#include "app/main/TTrackGrid.h"
#include "app/program/AppValues.h"
#include "app/program/DesktopFont.h"
#include "app/program/FlagPicture.h"
#include "app/program/QtText.h"
#include "app/program/WindowHelpers.h"
#include "app/settings/MainSettings.h"
#include "baselib/TrimText.h"
#include "language/SystemLanguageName.h"
#include "language/TheLanguage.h"
#include "platform/TextCase.h"

namespace {

// The flag of a language, or an empty plate of the same size when it has none.
std::u16string SystemLanguageDescription() {
  const QLocale system = QLocale::system();
  return FromQString(QLocale::languageToString(system.language()) + QStringLiteral(" (") +
                     QLocale::territoryToString(system.territory()) + QStringLiteral(")"));
}

}  // namespace

void TMain::BuildLanguageMenu() {
  for (QAction* item : LanguageItems->actions()) {
    MENU_Lang->removeAction(item);
    LanguageItems->removeAction(item);
    delete item;
  }
  if (TheLanguage) {
    for (int i = 0; i < TheLanguage->Count; ++i) {
      auto* item = new QAction(ToQString(TheLanguage->GetName(i)), MENU_Lang);
      item->setObjectName(QStringLiteral("MENU_Lang_Item%1").arg(i));
      item->setCheckable(true);
      item->setData(i);
      item->setIcon(QIcon(FlagPicture(TheLanguage->GetFlagFile(i))));
      item->setIconVisibleInMenu(true);
      LanguageItems->addAction(item);
      MENU_Lang->insertAction(MENU_Lang_Null2, item);
      connect(item, &QAction::triggered, this, [this, i] { MENU_Lang_Select(i); });
    }
  }
  ApplyLanguage(-1);
}

void TMain::ApplyLanguage(int index) {
  if (!TheLanguage) return;
  Language& language = *TheLanguage;
  const auto valid = [&language](int i) { return i >= 0 && i < language.Count; };
  if (index == -1) {
    index = LanguageIndex;
    // The saved index counts only when the saved name confirms it.
    if (index == -1 || !valid(index) || language.GetName(index) != LanguageName)
      index = language.IndexOfName(LanguageName);
  }
  if (!valid(index)) index = language.IndexOfName(SystemLanguageName(SystemLanguageDescription()));
  if (!valid(index)) index = 0;
  if (!valid(index)) return;

  LanguageIndex = index;
  LanguageName = language.GetName(index);
  language.SelectLanguage(index);
  ApplyTexts(this);
  if (Cfg != nullptr) ApplyTexts(Cfg);
  if (LogWindow != nullptr) ApplyTexts(LogWindow);
  if (OpenDialog != nullptr) ApplyTexts(OpenDialog);
  if (SaveDialog != nullptr) ApplyTexts(SaveDialog);
  const QList<QAction*> items = LanguageItems->actions();
  if (index < items.size()) items[index]->setChecked(true);
  RefreshActionStates();
  if (isVisible()) Grid->viewport()->update();
}

void TMain::MENU_Lang_Select(int index) {
  if (index == LanguageIndex || !TheLanguage) return;
  ApplyLanguage(index);
  const DesktopFont desktop = DesktopUiFont();
  ApplyFont(desktop.Name, desktop.Size);
}

void TMain::MENU_Lang_RefreshClick() {
  if (!TheLanguage) return;
  TheLanguage->ScanLanguages();
  BuildLanguageMenu();
}

void TMain::ApplyFont(const std::u16string& name, int size) {
  // The default is the desktop's font: the faces the language files name are Windows
  // ones, which a Linux desktop replaces by whatever it has (often a typewriter face).
  const DesktopFont desktop = DesktopUiFont();
  const std::u16string defaultName = desktop.Name;
  const int defaultSize = desktop.Size;
  std::u16string fontName;
  int fontSize = 0;
  if (!name.empty() && size != -1) {
    fontName = TrimText(name);
    fontSize = size;
  } else if (!SavedFontName.empty() && SavedFontSize != -1) {
    fontName = TrimText(SavedFontName);
    fontSize = SavedFontSize;
  } else {
    fontName = defaultName;
    fontSize = defaultSize;
  }
  // A language file's size is outside input too: never one that makes the window
  // unreadable, nor one saved again.
  fontSize = std::clamp(fontSize, MainSettings::MinFontSize, MainSettings::MaxFontSize);
  if (EqualsNoCase(fontName, defaultName) && fontSize == defaultSize) {
    SavedFontName.clear();
    SavedFontSize = -1;
  } else {
    SavedFontName = fontName;
    SavedFontSize = fontSize;
  }
  UIFontName = fontName;
  UIFontSize = fontSize;
  ApplyUIFont(this);
  if (LogWindow != nullptr) ApplyUIFont(LogWindow);
}

void TMain::SelectMask(int index) {
  if (index == -1) index = CMB_Mask->currentIndex();
  if (index < 0) index = 0;
  if (index >= FileMasks.Count()) index = FileMasks.Count() - 1;
  FillMaskCombo(CMB_Mask, index);
}

void TMain::EnableMaskControls(bool enabled) {
  CMB_Mask->setEnabled(enabled);
  CHK_Underscore->setEnabled(enabled);
  BTN_AddMask->setEnabled(enabled);
  BTN_ModMask->setEnabled(enabled);
  // The last mask cannot be deleted.
  BTN_DelMask->setEnabled(enabled && FileMasks.Count() > 1);
  // A disabled button shows no hint.
  for (QToolButton* button : {BTN_AddMask, BTN_ModMask, BTN_DelMask}) {
    button->setToolTip(button->isEnabled() ? button->property(MaskButtonHint).toString() : QString());
  }
}
