// The disc's comment, year and genre boxes: filled from the sheet's REM COMMENT, DATE and
// GENRE, written back by Save (checked byte for byte and read again by our parser), and
// filled from an xmcd description's DYEAR and DGENRE, which reach the tags of a split.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "app/config/TCfg.h"
#include "app/config/TheConfig.h"
#include "app/editors/TEditDisk.h"
#include "app/program/QtText.h"
#include "baselib/cue/CUE_SheetParser.h"
#include "baselib/tags/ANY_Tags.h"
#include "sheetwork/sheet/DiscRemFields.h"
#include "sheetwork/split/SplitChoices.h"
#include "sheetwork/split/TrackTagging.h"
#include "tests/app/fakes/EventLoop.h"
#include "tests/app/main/MainWindowFixture.h"

namespace {

using testsupport::MainWindowFixture;

class MainWindowDiscFields : public MainWindowFixture {
protected:
  void OpenAndWait(TMain& window, const std::u16string& path) {
    window.OpenSheet(path, 1252, TE_Detect);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return window.CanClose; }));
    ASSERT_TRUE(window.IsLoaded());
  }
  // Typing into a box as a user does: what it held is replaced.
  static void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
  }
};

constexpr char kSheet[] =
    "REM DATE 2024\r\n"
    "REM GENRE Rock\r\n"
    "REM COMMENT \"test album\"\r\n"
    "REM DISCID 0A0B0C0D\r\n"
    "PERFORMER \"Band\"\r\n"
    "TITLE \"Album\"\r\n"
    "FILE \"album.wav\" WAVE\r\n"
    "  TRACK 01 AUDIO\r\n"
    "    TITLE \"One\"\r\n"
    "    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n"
    "    TITLE \"Two\"\r\n"
    "    INDEX 01 00:10:00\r\n";

TEST_F(MainWindowDiscFields, TheSheetsDateGenreAndCommentFillTheBoxesAndSaveWritesThemBack) {
  testsupport::WriteSilentWave(dir_ / "album.wav", 20);
  const std::u16string path = WriteFile("album.cue", kSheet);
  const auto window = Start();
  OpenAndWait(*window, path);
  EXPECT_EQ(window->TXT_Year->text(), QStringLiteral("2024"));
  EXPECT_EQ(window->CMB_Genre->currentText(), QStringLiteral("Rock"));
  EXPECT_EQ(window->TXT_Comment->text(), QStringLiteral("test album"));
  EXPECT_FALSE(window->IsModified);

  // A changed comment and genre are edits of the sheet; the year stays as it was.
  Type(window->TXT_Comment, QStringLiteral("a \"new\" comment"));
  EXPECT_TRUE(window->IsModified);
  Type(window->CMB_Genre->lineEdit(), QStringLiteral("Jazz"));
  Cfg->CHK_GenCueComment->setChecked(false);
  window->MENU_File_SaveClick();
  EXPECT_FALSE(window->IsModified);
  EXPECT_EQ(testsupport::ReadText(dir_ / "album.cue"),
            "REM DATE 2024\r\n"
            "REM GENRE Jazz\r\n"
            "REM COMMENT \"a 'new' comment\"\r\n"
            "REM DISCID 0A0B0C0D\r\n"
            "TITLE Album\r\n"
            "PERFORMER Band\r\n"
            "FILE album.wav WAVE    ; 20000.000 milliseconds\r\n"
            "  TRACK 01 AUDIO\r\n"
            "    TITLE One\r\n"
            "    PERFORMER Band\r\n"
            "    INDEX 01 00:00:00\r\n"
            "  TRACK 02 AUDIO\r\n"
            "    TITLE Two\r\n"
            "    PERFORMER Band\r\n"
            "    INDEX 01 00:10:00\r\n");
  CUE_SheetParser reread;
  ASSERT_TRUE(reread.Parse(path, 1252, TE_Detect));
  EXPECT_EQ(SheetRemValue(reread, RemDate), u"2024");
  EXPECT_EQ(SheetRemValue(reread, RemGenre), u"Jazz");
  EXPECT_EQ(SheetRemValue(reread, RemComment), u"a 'new' comment");

  // Emptied boxes take their lines out; the sheet opened again shows them empty.
  Type(window->TXT_Comment, QString());
  window->TXT_Comment->clear();
  emit window->TXT_Comment->textEdited(QString());
  Type(window->TXT_Year, QStringLiteral("1999"));
  window->MENU_File_SaveClick();
  const std::string saved = testsupport::ReadText(dir_ / "album.cue");
  EXPECT_EQ(saved.find("COMMENT"), std::string::npos) << saved;
  EXPECT_NE(saved.find("REM DATE 1999\r\nREM GENRE Jazz\r\nREM DISCID"), std::string::npos) << saved;
  OpenAndWait(*window, path);
  EXPECT_EQ(window->TXT_Year->text(), QStringLiteral("1999"));
  EXPECT_EQ(window->TXT_Comment->text(), QString());
}

// The disc editor shows the sheet's REM lines: it sees what the boxes hold, and the
// boxes show what it leaves.
TEST_F(MainWindowDiscFields, TheDiscEditorAndTheBoxesAgree) {
  testsupport::WriteSilentWave(dir_ / "album.wav", 20);
  const auto window = Start();
  OpenAndWait(*window, WriteFile("album.cue", kSheet));
  Type(window->TXT_Comment, QStringLiteral("from the box"));
  dialogs_.steps.push_back([](QDialog& dialog) {
    auto& editor = static_cast<TEditDisk&>(dialog);
    const QString lines = editor.TXT_Comment->toPlainText();
    EXPECT_TRUE(lines.contains(QStringLiteral("COMMENT \"from the box\""))) << lines.toStdString();
    editor.TXT_Comment->setPlainText(QStringLiteral("DATE 1990-02-03\nGENRE Pop"));
    editor.BTN_Ok->click();
    return true;
  });
  window->EditDiscData();
  EXPECT_EQ(window->TXT_Year->text(), QStringLiteral("1990"));
  EXPECT_EQ(window->CMB_Genre->currentText(), QStringLiteral("Pop"));
  EXPECT_EQ(window->TXT_Comment->text(), QString());
  EXPECT_TRUE(window->IsModified);
  Cfg->CHK_GenCueComment->setChecked(false);
  window->MENU_File_SaveClick();
  const std::string saved = testsupport::ReadText(dir_ / "album.cue");
  EXPECT_EQ(saved.find("REM DATE 1990-02-03\r\nREM GENRE Pop\r\nTITLE"), 0u) << saved;
}

TEST_F(MainWindowDiscFields, AnXmcdDescriptionsYearAndGenreReachTheBoxesAndTheTags) {
  testsupport::WriteSilentWave(dir_ / "disc.wav", 30);
  const std::u16string description = WriteFile(
      "disc.xmcd",
      "# xmcd\n# Track frame offsets:\n#\t150\n#\t1650\n#\n# Disc length: 30 seconds\n"
      "DISCID=0a0b0c0d\nDTITLE=Band / Album\nDYEAR=2023\nDGENRE=Synthpop\nTTITLE0=One\nTTITLE1=Two\n");
  chooser_.answers.push_back(dir_.u16("disc.wav"));
  const auto window = Start();
  OpenAndWait(*window, description);
  EXPECT_EQ(window->TXT_Year->text(), QStringLiteral("2023"));
  EXPECT_EQ(window->CMB_Genre->currentText(), QStringLiteral("Synthpop"));
  // The converter's own line stays beside the field the boxes read.
  const std::u16string text = window->SheetParser.ToText(0);
  EXPECT_NE(text.find(u"REM  DISC YEAR = '2023'\n"), std::u16string::npos);
  EXPECT_NE(text.find(u"REM DATE 2023\n"), std::u16string::npos);

  // The split's tags take what the boxes hold.
  const SplitChoices choices = window->CurrentSplitChoices();
  ANY_Tags tags;
  FillTrackTags(tags, choices, window->SheetParser, *window->SheetParser.GetTrack(1));
  EXPECT_EQ(tags.Year, 2023);
  EXPECT_EQ(tags.Genre, u"Synthpop");
  EXPECT_EQ(tags.Title, u"Two");
  EXPECT_EQ(tags.Album, u"Album");
}

}  // namespace
