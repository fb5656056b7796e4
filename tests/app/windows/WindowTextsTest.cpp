// The text tables of the mask editor and the configuration dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "app/config/TCfg.h"
#include "app/config/TMaskInput.h"
#include "app/program/QtText.h"
#include "app/texts/ReadingOrder.h"
#include "app/config/TCfgTexts.h"
#include "app/config/TMaskInputTexts.h"
#include "language/LanguageFileMarker.h"
#include "tests/app/fakes/TestLanguages.h"
#include "tests/app/settings/SettingsTestFolder.h"

using namespace Qt::StringLiterals;

namespace {

// The text expected where the selected language lacks a key: the marker followed by the English
// text, so a missing translation is shown and not left blank.
QString Marked(std::u16string_view english) { return ToQString(std::u16string(LanguageFileMarker) + std::u16string(english)); }

}  // namespace

TEST(WindowTexts, MaskEditorCaptionsHelpAndTitleByMode) {
  testsupport::ScopedTestLanguages languages;
  TMaskInput editor(nullptr);
  // The flag picks the title, true for adding and false for modifying. Applying the texts again to
  // the same editor replaces the earlier title.
  ApplyTexts(&editor, true);
  EXPECT_EQ(editor.windowTitle(), u"Add file mask"_s);
  ApplyTexts(&editor, false);
  EXPECT_EQ(editor.windowTitle(), u"Modify file mask"_s);
  EXPECT_EQ(editor.LBL_Name->text(), u"Mask name:"_s);
  EXPECT_EQ(editor.LBL_Text->text(), u"Mask value:"_s);
  EXPECT_EQ(editor.BTN_Ok->text(), u"Accept"_s);
  EXPECT_EQ(editor.BTN_Help->text(), u"Help"_s);
  EXPECT_EQ(editor.GRP_InfoMask->title(), u"Help"_s);
  // The help lines are looked up by object name. If a label were renamed, findChild would return
  // null and the test would crash here instead of failing.
  EXPECT_EQ(editor.findChild<QLabel*>(u"LBL_Mask4"_s)->text(), u"%N - Total TRACKS"_s);
  EXPECT_EQ(editor.findChild<QLabel*>(u"LBL_Mask9"_s)->text(), u"%g - Genre"_s);
}

TEST(WindowTexts, AHelpTextOfAnotherLengthLeavesTheHelpLines) {
  testsupport::ScopedTestLanguages languages;
  // The help text is one value cut at each "|", here into two parts, while the editor has lines up
  // to at least LBL_Mask9. The counts differ, so none of it is used.
  languages.Select(languages.AddLanguage("Short", u"Short", 0,
                                         {{u"Shared", u"FileMaskHelp", u"%n=Piste|%A=Artiste"},
                                          {u"MaskInputForm", u"Title_Add", u"Ajouter"}}));
  TMaskInput editor(nullptr);
  // Read before ApplyTexts, as the constructor left it. Even the first line must stay so, although
  // the short text has a part for it.
  const QString before = editor.findChild<QLabel*>(u"LBL_Mask1"_s)->text();
  ApplyTexts(&editor, true);
  EXPECT_EQ(editor.windowTitle(), u"Ajouter"_s);
  EXPECT_EQ(editor.findChild<QLabel*>(u"LBL_Mask1"_s)->text(), before);
  EXPECT_EQ(editor.LBL_Name->text(), Marked(u"Mask name:"));
}

TEST(WindowTexts, ConfigurationCaptionsAndUntouchedLists) {
  testsupport::ScopedSettingsFolder settings;
  testsupport::ScopedTestLanguages languages;
  // A single key is translated, so CHK_Cent shows plain text and the other captions checked below
  // carry the marker.
  languages.Select(languages.AddLanguage("Partial", u"Partial", 0, {{u"ConfigForm", u"GenCent", u"Centesimi"}}));
  TCfg cfg(nullptr);
  ApplyTexts(&cfg);
  EXPECT_EQ(cfg.CHK_Cent->text(), u"Centesimi"_s);
  EXPECT_EQ(cfg.windowTitle(), Marked(u"Korvalin configuration"));
  // The tab is found through its page widget, so the check does not depend on the order of the
  // tabs.
  EXPECT_EQ(cfg.Page->tabText(cfg.Page->indexOf(cfg.TAB_File)), Marked(u"File"));
  EXPECT_EQ(cfg.Page->tabText(cfg.Page->indexOf(cfg.TAB_Misc)), Marked(u"Miscellaneous"));
  EXPECT_EQ(cfg.CHK_NewCue->text(), Marked(u"Create a new CUE sheet file at the end of split"));
  EXPECT_EQ(cfg.CHK_Wma->text(), Marked(u"WMA tags"));
  EXPECT_EQ(cfg.BTN_Default->text(), Marked(u"Default"));
  EXPECT_EQ(cfg.CMB_ReadMode->itemText(3), u"Windows I/O"_s) << "the lists keep their fixed entries";
  EXPECT_EQ(cfg.CMB_Thread->itemText(6), u"Time critical"_s);
  EXPECT_EQ(cfg.CMB_NewCueCoding->itemText(1), u"UTF8"_s);
}

TEST(WindowTexts, ARightToLeftLanguageMirrorsTheDialogOnce) {
  testsupport::ScopedSettingsFolder settings;
  testsupport::ScopedTestLanguages languages;
  const int rtl = languages.AddLanguage("Rtl", u"Rtl", 1);
  // Reading order 2 also lays out right to left. Going from 1 to 2 must therefore keep the
  // direction; a mirroring that toggled on each call would turn the dialog back.
  const int rtl2 = languages.AddLanguage("Rtl2", u"Rtl2", 2);
  TCfg cfg(nullptr);
  languages.Select(rtl);
  ApplyTexts(&cfg);
  EXPECT_EQ(cfg.layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(ReadingOrderOf(&cfg), 1);
  languages.Select(rtl2);
  ApplyTexts(&cfg);
  EXPECT_EQ(cfg.layoutDirection(), Qt::RightToLeft) << "no second mirroring";
  // Index 0 is the language present before any is added; choosing it undoes the mirroring in the
  // same dialog.
  languages.Select(0);
  ApplyTexts(&cfg);
  EXPECT_EQ(cfg.layoutDirection(), Qt::LeftToRight);
}
