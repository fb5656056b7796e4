// Save and Save as of the main window: the exact bytes, targets that refuse the write,
// and an imported xmcd description that becomes a cue file.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QAction>
#include <QFileDialog>

#include "app/config/TCfg.h"
#include "app/main/TTrackGrid.h"
#include "app/config/TheConfig.h"
#include "app/program/QtText.h"
#include "sheetwork/sheet/SheetAudioFiles.h"
#include "tests/app/fakes/EventLoop.h"
#include "tests/app/split/AlbumFixture.h"
#include "tests/app/main/MainWindowFixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::MainWindowFixture;

class MainWindowSave : public MainWindowFixture {};

const std::u16string Header =
    u";\r\n;--[ Created by Korvalin ]--\r\n;\r\n;----[ https://korvalin.example.org/ ]----\r\n;\r\n";

// The sheet's text as Save writes it: every line ended by CR LF.
std::u16string WithCrLf(const std::u16string& text) {
  std::u16string out;
  for (const char16_t c : text) {
    if (c == u'\n') out += u'\r';
    out += c;
  }
  return out;
}

std::vector<uint8_t> Utf16LeWithMark(const std::u16string& text) {
  std::vector<uint8_t> bytes = {0xFF, 0xFE};
  for (const char16_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return bytes;
}

// The save dialog as a user fills it in: the file name typed, then OK.
testsupport::FakeDialogRunner::Step ChooseFile(const std::u16string& path) {
  return [path](QDialog& dialog) {
    static_cast<QFileDialog&>(dialog).selectFile(ToQString(path));
    return true;
  };
}

// Writes past `limit` bytes fail while the scope lives, as on a full disk.
class ScopedFileSizeLimit {
public:
  explicit ScopedFileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = signal(SIGXFSZ, SIG_IGN);
    const rlimit small{limit, old_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldSignal_);
  }

private:
  rlimit old_{};
  sighandler_t oldSignal_;
};

}  // namespace

// A sheet read as ANSI or UTF-8 is saved as UTF-8 without a mark, which other programs'
// cue readers take; one read as UTF-16 keeps that form with its mark.
TEST_F(MainWindowSave, SaveWritesUtf8WithoutMarkCrLfAndTheHeader) {
  const auto window = Start();
  OpenThreeTracks(*window);
  window->SheetParser.Title.SetValue(u"Changed & Saved");
  window->IsModified = true;
  window->UpdateCaption();
  EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("[album.cue] *")));

  ASSERT_TRUE(Cfg->CHK_GenCueComment->isChecked()) << "the header is on by default";
  window->MENU_File_SaveClick();
  const std::u16string text = WithCrLf(window->SheetParser.ToText(0));
  EXPECT_EQ(testsupport::ReadText(dir_ / "album.cue"), testsupport::U8(Header + text));
  EXPECT_NE(text.find(u"TITLE \"Changed & Saved\"\r\n"), std::u16string::npos);
  EXPECT_FALSE(window->IsModified);
  EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("[album.cue]")));
  EXPECT_EQ(dialogs_.runs, 0) << "Save in place asks nothing";

  // A tool of its own reads it back: iconv accepts it as UTF-8, exactly the text.
  REQUIRE_TOOL("iconv");
  const auto decoded = testsupport::Run("iconv -f UTF-8 -t UTF-8 " + testsupport::ShellQuote((dir_ / "album.cue").string()));
  EXPECT_EQ(decoded.exitCode, 0);
  EXPECT_EQ(decoded.output, testsupport::U8(Header + text));

  Cfg->CHK_GenCueComment->setChecked(false);
  window->IsModified = true;
  window->MENU_File_SaveClick();
  EXPECT_EQ(testsupport::ReadText(dir_ / "album.cue"), testsupport::U8(text)) << "no header when CUE_Comment is off";

  // Read as UTF-16 (iconv makes that form), saved as UTF-16 with its mark again.
  const auto utf16 = testsupport::Run("iconv -f UTF-8 -t UTF-16LE " + testsupport::ShellQuote((dir_ / "album.cue").string()) +
                                      " > " + testsupport::ShellQuote((dir_ / "wide.cue").string()));
  ASSERT_EQ(utf16.exitCode, 0);
  std::vector<uint8_t> wide = testsupport::ReadBytes(dir_ / "wide.cue");
  wide.insert(wide.begin(), {0xFF, 0xFE});
  testsupport::WriteBytes(dir_ / "wide.cue", wide);
  ASSERT_TRUE(window->SheetParser.Parse(testsupport::U16((dir_ / "wide.cue").string()), 1252, TE_Detect));
  window->IsModified = true;
  window->MENU_File_SaveClick();
  EXPECT_EQ(testsupport::ReadBytes(dir_ / "wide.cue"), Utf16LeWithMark(WithCrLf(window->SheetParser.ToText(0))));
}

TEST_F(MainWindowSave, SaveDoesNothingWithoutChanges) {
  const auto window = Start();
  OpenThreeTracks(*window);
  window->MENU_File_SaveClick();
  EXPECT_EQ(testsupport::ReadText(dir_ / "album.cue"), testsupport::ThreeTrackSheet);
  EXPECT_EQ(dialogs_.runs, 0);
}

TEST_F(MainWindowSave, AReadOnlySheetKeepsItsTextAndMarkAndTellsWhy) {
  const auto window = Start();
  const std::u16string path = OpenThreeTracks(*window);
  chmod((dir_ / "album.cue").c_str(), 0444);
  window->IsModified = true;
  window->UpdateCaption();

  window->MENU_File_SaveClick();  // the save dialog that follows is cancelled
  EXPECT_EQ(testsupport::ReadText(dir_ / "album.cue"), testsupport::ThreeTrackSheet);
  EXPECT_TRUE(window->IsModified);
  EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral("*")));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].type, 16);
  EXPECT_NE(Boxes()[0].text.find(path), std::u16string::npos) << testsupport::U8(Boxes()[0].text);
  EXPECT_EQ(dialogs_.runs, 1) << "a sheet that cannot be written in place can be saved elsewhere";
  EXPECT_EQ(window->Grid->rowCount(), 3) << "the sheet stays open";
}

TEST_F(MainWindowSave, AFullDiskKeepsTheSheetAndTheMark) {
  const auto window = Start();
  const std::u16string path = OpenThreeTracks(*window);
  window->IsModified = true;
  {
    const ScopedFileSizeLimit full(64);
    window->MENU_File_SaveClick();
  }
  EXPECT_EQ(testsupport::ReadText(dir_ / "album.cue"), testsupport::ThreeTrackSheet) << "the old sheet is intact";
  EXPECT_TRUE(window->IsModified) << "the mark stays when the write failed";
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].type, 16);
  EXPECT_NE(Boxes()[0].text.find(path), std::u16string::npos);
  EXPECT_EQ(dialogs_.runs, 0);

  // Save as onto something that is not a file (a named pipe) fails the same way,
  // without touching it.
  ASSERT_EQ(mkfifo((dir_ / "pipe.cue").c_str(), 0644), 0);
  dialogs_.steps.push_back(ChooseFile(dir_.u16("pipe.cue")));
  window->MENU_File_SaveAsClick();
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_TRUE(window->IsModified);
  EXPECT_EQ(window->SheetParser.Source.Path, path);
}

TEST_F(MainWindowSave, SaveAsOfACueFileWritesACopyAndKeepsTheMark) {
  const auto window = Start();
  const std::u16string path = OpenThreeTracks(*window);
  window->IsModified = true;
  dialogs_.steps.push_back([&](QDialog& dialog) {
    auto& save = static_cast<QFileDialog&>(dialog);
    EXPECT_EQ(save.selectedFiles().value(0), ToQString(path)) << "the dialog proposes the sheet itself";
    EXPECT_EQ(save.windowTitle(), QStringLiteral("Save CUE file copy as..."));
    save.selectFile(ToQString(dir_.u16("copy.cue")));
    return true;
  });
  window->MENU_File_SaveAsClick();
  EXPECT_EQ(testsupport::ReadBytes(dir_ / "copy.cue").size() > 2, true);
  EXPECT_EQ(testsupport::ReadBytes(dir_ / "copy.cue")[0], 0xFF);
  EXPECT_EQ(window->SheetParser.Source.Path, path) << "the copy does not become the sheet";
  EXPECT_TRUE(window->IsModified);
  EXPECT_EQ(testsupport::ReadText(dir_ / "album.cue"), testsupport::ThreeTrackSheet);
}

// A sheet whose FILEs hold folders, as rippers write them for several discs, is saved with
// them: by Save and by Save as into its own folder each FILE line names its file as the
// sheet did; a copy saved into another folder names each file by its absolute path, since
// the sheet's relative paths would name nothing there. Every saved sheet opens again with
// every file found, and libcue reads the same FILEs.
TEST_F(MainWindowSave, SavedSheetsStillNameEachFileWithItsFolder) {
  const auto window = Start();
  for (const char* audio : {"sub/a.wav", "CD1/b.wav", "c.wav"}) {
    fs::create_directories((dir_ / audio).parent_path());
    testsupport::WriteSilentWave(dir_ / audio, 2);
  }
  const std::u16string path = WriteFile("discs.cue",
                                        "TITLE Discs\n"
                                        "FILE \"sub/a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                        "FILE \"CD1\\b.wav\" WAVE\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n"
                                        "FILE \"c.wav\" WAVE\n  TRACK 03 AUDIO\n    INDEX 01 00:00:00\n");
  window->OpenSheet(path, 1252, TE_Detect);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return window->CanClose; }));
  ASSERT_EQ(window->TrackCount, 3);
  ASSERT_TRUE(Boxes().empty());
  Cfg->CHK_GenCueComment->setChecked(false);  // libcue reads no comment lines

  window->IsModified = true;
  window->MENU_File_SaveClick();
  fs::create_directories(dir_ / "other");
  dialogs_.steps.push_back(ChooseFile(dir_.u16("copy.cue")));
  window->MENU_File_SaveAsClick();
  dialogs_.steps.push_back(ChooseFile(testsupport::U16((dir_ / "other" / "copy.cue").string())));
  window->MENU_File_SaveAsClick();
  ASSERT_EQ(dialogs_.runs, 2);
  ASSERT_TRUE(Boxes().empty());

  const std::vector<std::string> asWritten = {"sub/a.wav", "CD1\\b.wav", "c.wav"};
  const fs::path root = fs::canonical(dir_.path());
  const std::vector<std::string> absolute = {(root / "sub/a.wav").string(), (root / "CD1/b.wav").string(),
                                             (root / "c.wav").string()};
  const std::pair<fs::path, std::vector<std::string>> saved[] = {
      {dir_ / "discs.cue", asWritten}, {dir_ / "copy.cue", asWritten}, {dir_ / "other" / "copy.cue", absolute}};
  for (const auto& [sheet, files] : saved) {
    SCOPED_TRACE(sheet.string());
    CUE_SheetParser reread;
    ASSERT_TRUE(reread.Parse(testsupport::U16(sheet.string()), 1252, TE_Detect));
    ASSERT_EQ(reread.FileCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(testsupport::U8(reread.GetFile(i)->Name.Path), files[i]);
    ASSERT_TRUE(FindSheetAudioFiles(reread, reread.Source.Folder, nullptr).AllFound);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(fs::equivalent(testsupport::U8(reread.GetFile(i)->Name.Path), absolute[i]));

    if (!albumtest::HaveLibcueHelper()) continue;
    // libcue reads UTF-8 only, and takes no comment after a FILE line's type (it then
    // drops the FILE): it reads a copy in UTF-8 without the length comments.
    const fs::path forLibcue = sheet.string() + ".libcue";
    const std::string decode = testsupport::ReadBytes(sheet)[0] == 0xFF ? "iconv -f UTF-16 -t UTF-8 " : "cat ";
    ASSERT_EQ(
        testsupport::Run(decode + testsupport::ShellQuote(sheet.string()) +
                         " | sed -E 's/ +; [0-9.]+ milliseconds//' > " + testsupport::ShellQuote(forLibcue.string()))
            .exitCode,
        0);
    const albumtest::LibcueSheet read = albumtest::ReadWithLibcue(forLibcue);
    ASSERT_EQ(read.Tracks.size(), 3u) << read.Complaints;
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(read.Tracks[i].File, files[i]);
  }
}

TEST_F(MainWindowSave, AnXmcdSavedAsCueIsSavedThereLaterWithoutAsking) {
  const auto window = Start();
  const std::u16string audio = WriteFile("hidden-rooms.wav", "");
  chooser_.answers.push_back(audio);
  window->OpenSheet(testsupport::U16((testsupport::TestDataDir() / "xmcd/hidden-rooms.xmcd").string()), 1252, TE_Detect);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return window->CanClose; })) << "the detection ends";
  ASSERT_EQ(window->TrackCount, 12);
  EXPECT_FALSE(window->IsCueFile);
  ASSERT_EQ(chooser_.asked.size(), 1u);
  EXPECT_EQ(chooser_.asked[0].title, u"Choose audio file...");

  // Save of an imported description is Save as; the dialog proposes no name.
  const std::u16string target = dir_.u16("hidden-rooms.cue");
  dialogs_.steps.push_back([&](QDialog& dialog) {
    auto& save = static_cast<QFileDialog&>(dialog);
    EXPECT_FALSE(save.selectedFiles().value(0).endsWith(QStringLiteral(".xmcd")));
    save.selectFile(ToQString(target));
    return true;
  });
  window->IsModified = true;
  window->MENU_File_SaveClick();
  ASSERT_EQ(dialogs_.runs, 1);
  EXPECT_TRUE(window->IsCueFile);
  EXPECT_FALSE(window->IsModified);
  EXPECT_EQ(window->SheetParser.Source.Path, target);
  EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" - [hidden-rooms.cue]")));
  const std::vector<uint8_t> first = testsupport::ReadBytes(dir_ / "hidden-rooms.cue");
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first[0], 0xFF);
  EXPECT_EQ(first[1], 0xFE);

  window->SheetParser.Title.SetValue(u"Hidden Rooms (Remaster)");
  window->IsModified = true;
  window->MENU_File_SaveClick();
  EXPECT_EQ(dialogs_.runs, 1) << "the later Save writes without asking";
  EXPECT_FALSE(window->IsModified);
  EXPECT_NE(testsupport::ReadBytes(dir_ / "hidden-rooms.cue"), first);

  // The saved sheet reads back with the same tracks.
  CUE_SheetParser reread;
  ASSERT_TRUE(reread.Parse(target, 1252, TE_Detect));
  EXPECT_EQ(reread.GetTrackCount(), 12);
  EXPECT_EQ(reread.Title.Value, u"Hidden Rooms (Remaster)");
}

TEST_F(MainWindowSave, ACancelledSaveAsOfAnXmcdLeavesItOpen) {
  const auto window = Start();
  chooser_.answers.push_back(WriteFile("hidden-rooms.wav", ""));
  window->OpenSheet(testsupport::U16((testsupport::TestDataDir() / "xmcd/hidden-rooms.xmcd").string()), 1252, TE_Detect);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return window->CanClose; })) << "the detection ends";
  window->MENU_File_SaveAsClick();  // cancelled
  EXPECT_EQ(dialogs_.runs, 1);
  EXPECT_TRUE(window->IsLoaded()) << "the sheet is still loaded";
  window->MENU_FileClick();
  EXPECT_TRUE(window->MENU_File_SaveAs->isEnabled());
  EXPECT_FALSE(window->IsCueFile);
}
