// The translation window's logic: working sets, markers, storing texts, the TAB order,
// the save question, refresh, new languages, the General data, preview and saving.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "language/Language.h"
#include "language/LanguageFileMarker.h"
#include "language/editor/PreviewText.h"
#include "language/editor/TranslationEditor.h"
#include "platform/ProfileFile.h"
#include "platform/Unicode.h"
#include "tests/language/LanguageFixtures.h"
#include "tests/common/TestSupport.h"
#include "tests/language/RecordingMessageBoxes.h"

namespace {

using langtest::GeneralSection;
using langtest::ProgramFolder;
using langtest::WriteLanguageFile;

// Captions put this in front of a section or key that still lacks a text: M + u"A" is
// untranslated, a plain u"A" is done.
const std::u16string M(LanguageFileMarker);

// English master: Shared A B C, Messages M1 M2, Other X. German translates B and M1 and
// reads right to left (a made-up setting, to see it passed on).
struct Languages {
  Languages() {
    WriteLanguageFile(folder.Lang() / "English.ini",
                      GeneralSection("English / American") +
                          "[Shared]\nA=\"Open\"\nB=\"Close\"\nC=\"Two\\nlines\"\n"
                          "[Messages]\nM1=\"Done\"\nM2=\"Failed\"\n[Other]\nX=\"Only here\"\n");
    WriteLanguageFile(folder.Lang() / "Deutsch.ini", GeneralSection("Deutsch") +
                                                         "BiDiMode=1\n[Shared]\nB=Schliessen\n"
                                                         "[Messages]\nM1=Fertig\n");
    // Has a text for each master key, so choosing it while translated keys are hidden leaves no
    // tab and no key to show.
    WriteLanguageFile(folder.Lang() / "Full.ini", GeneralSection("Full") +
                                                      "[Shared]\nA=a\nB=b\nC=c\n[Messages]\nM1=1\nM2=2\n"
                                                      "[Other]\nX=x\n");
    language = std::make_unique<Language>(folder.Setup());
    // Indexes are looked up by name, so the tests do not depend on the order of the language list.
    german = language->IndexOfName(u"Deutsch");
    full = language->IndexOfName(u"Full");
    language->SelectLanguage(german);
  }
  // Reads Deutsch.ini from disk on each call, so it sees what was really saved. The default u"-"
  // marks a key the file lacks.
  std::u16string Saved(const char* section, const char16_t* key) const {
    return ProfileFile(FromUtf8((folder.Lang() / "Deutsch.ini").string())).ReadString(ToUtf16(section), key, u"-");
  }
  static std::u16string ToUtf16(const char* text) { return FromUtf8(text); }

  // Declared first, so it is built before language and destroyed after it.
  ProgramFolder folder;
  std::unique_ptr<Language> language;
  int german = -1;
  int full = -1;
};

// Members are built in declaration order: boxes installs its service before editor exists and
// takes it away only after editor is gone, so no box of the editor goes unrecorded. The editor
// gets a plain pointer to the Language, so the Languages object must outlive this one.
struct Editor {
  // The function passed in supplies the sample number of previews; a fixed 12345 makes their texts
  // predictable.
  explicit Editor(Languages& l, bool showTranslated = false) : editor(l.language.get(), [] { return 12345; }) {
    editor.Start(showTranslated);
  }
  std::u16string ShownKey() const { return editor.SectionName + u"/" + editor.KeyName; }
  RecordingMessageBoxes boxes;
  TranslationEditor editor;
};

TEST(TranslationEditor, IsDisabledWithoutLanguagesOrWithoutEnglishFirst) {
  Languages l;
  RecordingMessageBoxes boxes;
  EXPECT_FALSE(TranslationEditor(nullptr).Enabled());
  EXPECT_TRUE(boxes.Shown.empty());
  // Only the list entry in memory is renamed; English.ini still lies in the folder. The editor
  // goes by the first name of the list.
  l.language->Names[0] = u"Deutsch";
  TranslationEditor editor(l.language.get());
  EXPECT_FALSE(editor.Enabled());
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].text, u"English.ini file missing!");
  EXPECT_EQ(boxes.Shown[0].type, 16);
}

// B and M1 have German texts, so they are left out at first; a tab keeps its marker while one of
// its keys lacks a text.
TEST(TranslationEditor, UntranslatedWorkingSetWithMarkersAndTexts) {
  Languages l;
  Editor e(l);
  EXPECT_EQ(e.editor.DstIndex, l.german);
  EXPECT_EQ(e.editor.TabCaptions(), (std::vector<std::u16string>{M + u"Shared", M + u"Messages", M + u"Other"}));
  EXPECT_EQ(e.editor.KeyCaptions(), (std::vector<std::u16string>{M + u"A", M + u"C"}));
  EXPECT_EQ(e.ShownKey(), u"Shared/A");
  EXPECT_EQ(e.editor.ReferenceText(), u"Open");
  EXPECT_EQ(e.editor.WorkingText(), u"");
  // Comes from BiDiMode=1 in Deutsch.ini, the translation being edited.
  EXPECT_EQ(e.editor.ReadingOrder(), 1);
  // Index 1 counts within the shown keys A and C, so it is C and not B. The backslash-n stored in
  // the file is shown as a CR LF line break.
  e.editor.SelectKey(1);
  EXPECT_EQ(e.editor.ReferenceText(), u"Two\r\nlines");

  // The list grows from A, C to A, B, C. C must move from index 1 to 2 with it, or another key
  // would be on show.
  e.editor.SetShowTranslated(true);
  EXPECT_EQ(e.editor.KeyCaptions(), (std::vector<std::u16string>{M + u"A", u"B", M + u"C"}));
  EXPECT_EQ(e.ShownKey(), u"Shared/C");  // the shown key stays shown
}

TEST(TranslationEditor, TabStoresTheTextAndStepsToTheNextUntranslatedKeyWrappingOnce) {
  Languages l;
  Editor e(l);
  // Storing a text removes the marker at once, but the key stays in the list, so indexes do not
  // shift while the user types.
  e.editor.StoreText(u"  Offnen \r\n");
  EXPECT_EQ(e.editor.KeyCaptions()[0], u"A");
  ASSERT_TRUE(e.editor.NextUntranslated());
  EXPECT_EQ(e.ShownKey(), u"Shared/C");
  e.editor.StoreText(u"Zwei\r\nZeilen");
  EXPECT_EQ(e.editor.TabCaptions()[0], u"Shared");  // the section is complete now
  EXPECT_EQ(e.editor.WorkingText(), u"Zwei\r\nZeilen");
  // Shared has nothing left to do, so the step crosses to the next tab. M1 is already translated,
  // which makes M2 the first key there.
  ASSERT_TRUE(e.editor.NextUntranslated());
  EXPECT_EQ(e.ShownKey(), u"Messages/M2");
  ASSERT_TRUE(e.editor.NextUntranslated());  // M2 left empty
  EXPECT_EQ(e.ShownKey(), u"Other/X");
  // X was left empty too, but the search starts after the current key: it wraps, passes the
  // finished Shared tab and stops at M2, key 0 of tab 1.
  ASSERT_TRUE(e.editor.NextUntranslated());  // past the last tab: once round to the first
  EXPECT_EQ(e.ShownKey(), u"Messages/M2");
  EXPECT_EQ(e.editor.TabIndex, 1);
  EXPECT_EQ(e.editor.KeyIndex, 0);

  e.editor.StoreText(u"x");
  // Tab 2 is Other with its single key X. Once it has a text nothing is left to find, and the
  // search must end with false instead of circling.
  e.editor.SelectTab(2);
  e.editor.StoreText(u"y");
  EXPECT_FALSE(e.editor.NextUntranslated());
}

TEST(TranslationEditor, AcceptSavesWhatWasTypedAndEveryLineBreakBecomesOneValue) {
  Languages l;
  {
    // The block ends this editor before a second one is opened on the same languages, so the
    // second starts with no state of the first.
    Editor e(l);
    e.editor.StoreText(u"eins\r\nzwei");
    e.editor.SelectKey(1);
    // A lone LF and a lone CR each count as one line break, just as the CR LF pair above does, and
    // all are saved as the two characters backslash and n.
    e.editor.StoreText(u"a\nb\rc");
    EXPECT_TRUE(e.editor.Accept());
    EXPECT_FALSE(e.editor.Modified);
  }
  EXPECT_EQ(l.Saved("Shared", u"A"), u"eins\\nzwei");
  EXPECT_EQ(l.Saved("Shared", u"C"), u"a\\nb\\nc");
  EXPECT_EQ(l.Saved("Shared", u"B"), u"Schliessen");

  // Translated keys must be shown here: A has a text by now and would be missing from the
  // untranslated set.
  Editor again(l, true);
  EXPECT_EQ(again.editor.WorkingText(), u"eins\r\nzwei");
  again.editor.StoreText(u"changed");
  ASSERT_TRUE(again.editor.Accept());
  EXPECT_EQ(l.Saved("Shared", u"A"), u"changed");
}

TEST(TranslationEditor, ChangingTheTranslationAsksToSaveFirst) {
  // Yes writes the text to Deutsch.ini before the switch and No drops it, so A is then absent from
  // the file and reads as "-". Both end with nothing modified.
  for (const int answer : {MB_ANSWER_YES, MB_ANSWER_NO}) {
    Languages l;
    Editor e(l);
    e.boxes.Answer = answer;
    e.editor.StoreText(u"Offnen");
    e.editor.ChooseTranslation(l.full);
    ASSERT_EQ(e.boxes.Shown.size(), 1u);
    EXPECT_EQ(e.boxes.Shown[0].text, u"Current translation will be lost!\n\nDo you want save it before proced?");
    EXPECT_EQ(e.boxes.Shown[0].type, 52);
    EXPECT_FALSE(e.editor.Modified);
    EXPECT_EQ(l.Saved("Shared", u"A"), answer == MB_ANSWER_YES ? u"Offnen" : u"-");
    // A translation with every key done leaves nothing to show.
    EXPECT_TRUE(e.editor.TabCaptions().empty());
    EXPECT_EQ(e.editor.TabIndex, -1);
    EXPECT_EQ(e.editor.KeyIndex, -1);
    EXPECT_FALSE(e.editor.HasKey());
    EXPECT_FALSE(e.editor.NextUntranslated());
    // With no key on show there is nowhere to put a text; the call must neither fail nor mark the
    // translation as modified.
    e.editor.StoreText(u"nowhere");
    EXPECT_FALSE(e.editor.Modified);
  }
}

TEST(TranslationEditor, RefreshDropsTranslatedKeysButTheirTextsAreStillSaved) {
  Languages l;
  Editor e(l);
  e.editor.StoreText(u"Offnen");
  // A has a text now, so the refreshed list holds only C. The edit has to outlive its place in the
  // list until Accept writes it.
  e.editor.Refresh();
  EXPECT_EQ(e.editor.KeyCaptions(), (std::vector<std::u16string>{M + u"C"}));
  ASSERT_TRUE(e.editor.Accept());
  EXPECT_EQ(l.Saved("Shared", u"A"), u"Offnen");
}

TEST(TranslationEditor, EditingTheGeneralDataAloneIsSaved) {
  Languages l;
  Editor e(l);
  LangInfo info = e.editor.Working.Info;
  // Handing back the same data is no change, so Modified stays false and closing would not raise a
  // needless save question.
  e.editor.EditInfo(info);
  EXPECT_FALSE(e.editor.Modified);
  info.AuthorName = u"Ana";
  // Replaces the 1 from the file. ReadingOrder follows at once, before saving.
  info.BiDiMode = 0;
  e.editor.EditInfo(info);
  EXPECT_EQ(e.editor.ReadingOrder(), 0);
  ASSERT_TRUE(e.editor.Accept());
  EXPECT_EQ(l.Saved("General", u"AuthorName"), u"Ana");
  EXPECT_EQ(l.Saved("General", u"BiDiMode"), u"0");
}

TEST(TranslationEditor, AFailedSaveIsShownAndAcceptKeepsTheWindowOpen) {
  Languages l;
  Editor e(l);
  e.editor.StoreText(u"Offnen");
  // The folder does not exist, so the write must fail. Modified stays true afterwards, which keeps
  // the text for another attempt.
  e.editor.Working.FileName = FromUtf8((l.folder.Root() / "no-such-folder" / "x.ini").string());
  EXPECT_FALSE(e.editor.Accept());
  EXPECT_TRUE(e.editor.Modified);
  ASSERT_EQ(e.boxes.Shown.size(), 1u);
  EXPECT_EQ(e.boxes.Shown[0].type, 16);
}

// Answering Yes to the save question when the save fails keeps the edits and the
// translation they belong to; a translation with no file name cannot be taken as saved.
TEST(TranslationEditor, EditsThatCannotBeSavedAreKept) {
  const std::string nowhere = "no-such-folder/x.ini";
  for (const bool noName : {false, true}) {
    SCOPED_TRACE(noName ? "no file name" : "unwritable file");
    Languages l;
    Editor e(l);
    e.boxes.Answer = MB_ANSWER_YES;
    e.editor.StoreText(u"Offnen");
    // The two ways a save can fail in the model: SaveLang returns false for an empty name and
    // throws ProfileFileError for a file it cannot write. The editor must treat both as not saved.
    e.editor.Working.FileName = noName ? u"" : FromUtf8((l.folder.Root() / nowhere).string());
    const int before = e.editor.DstIndex;
    e.editor.ChooseTranslation(l.full);
    // Showing other keys rebuilds the working set just as changing the translation does, so it
    // asks too, and a failed save leaves the old setting in force.
    e.editor.SetShowTranslated(true);
    EXPECT_EQ(e.editor.DstIndex, before);
    EXPECT_FALSE(e.editor.ShowTranslated);
    EXPECT_TRUE(e.editor.Modified);
    // Accept means to save, so it asks nothing and adds just the failure box: 2 + 2 + 1 makes the
    // five below.
    EXPECT_FALSE(e.editor.Accept());
    EXPECT_TRUE(e.editor.Modified);
    // Each attempt: the question, then the failure.
    ASSERT_EQ(e.boxes.Shown.size(), 5u);
    EXPECT_EQ(e.boxes.Shown[4].type, 16);
  }
}

TEST(TranslationEditor, NewLanguagesBecomeFilesInsideTheLanguageFolder) {
  Languages l;
  Editor e(l);
  LangInfo info;
  // Outer blanks are cut, and the slash becomes a dash in the file name only; the language name
  // keeps it.
  info.Language = u" Portugues / Brasil ";
  // Needed for the new file to be listed; without a default font the language list skips it.
  info.DefaultFont = u"Arial";
  ASSERT_EQ(e.editor.NewLanguage(info), TranslationEditor::NewResult::Created);
  const auto created = l.folder.Lang() / "Portugues - Brasil.ini";
  ASSERT_TRUE(std::filesystem::exists(created));
  EXPECT_EQ(l.language->GetIniFile(e.editor.DstIndex), FromUtf8(created.string()));
  EXPECT_EQ(e.editor.Working.Info.Language, u"Portugues / Brasil");
  EXPECT_EQ(e.editor.TabCaptions().size(), 3u);  // every master key, all empty
  EXPECT_EQ(l.language->GetName(e.editor.SrcIndex), u"English / American");

  // "deutsch" clashes with Deutsch.ini because case is ignored, and the next two leave no usable
  // name. In the last one each separator turns into a dash, so the dots cannot lead out of the
  // folder.
  for (const char16_t* name : {u"deutsch", u"..", u"  ", u"a\\..\\..\\b/"}) {
    e.boxes.Shown.clear();
    info.Language = name;
    const auto result = e.editor.NewLanguage(info);
    if (std::u16string(name) == u"a\\..\\..\\b/") {
      EXPECT_EQ(result, TranslationEditor::NewResult::Created);
      EXPECT_TRUE(std::filesystem::exists(l.folder.Lang() / "a-..-..-b-.ini"));
      continue;
    }
    EXPECT_EQ(result, TranslationEditor::NewResult::Refused) << ToUtf8(name);
    ASSERT_EQ(e.boxes.Shown.size(), 1u);
    EXPECT_EQ(e.boxes.Shown[0].type, 16);
  }
  // The message quotes the name as typed, not as the existing file spells it.
  info.Language = u"deutsch";
  e.editor.NewLanguage(info);
  EXPECT_EQ(e.boxes.Shown.back().text, u"Language file \"deutsch.ini\" already exists!");
}

// Every file of a folder with its bytes.
std::map<std::string, std::vector<uint8_t>> FolderFiles(const std::filesystem::path& folder) {
  // A map is sorted by name, so two snapshots compare equal whatever order the directory iterator
  // delivers.
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files[entry.path().filename().string()] = testsupport::ReadBytes(entry.path());
  return files;
}

// A name too long for its file is refused before anything is made, and a file that cannot
// be written whole is not made at all: the language folder stays as it was, so the same
// name can be tried again.
TEST(TranslationEditor, ANewLanguageThatCannotBeWrittenLeavesTheFolderAsItWas) {
  Languages l;
  Editor e(l);
  const auto before = FolderFiles(l.folder.Lang());
  LangInfo info;
  info.DefaultFont = u"Arial";
  // One UTF-16 unit but two bytes in UTF-8.
  const std::u16string accented = FromUtf8("\xC3\xA9");
  // The length is measured in UTF-8 bytes: 222 are too many, and 111 accented letters make 222
  // bytes as well, though they are only 111 characters.
  for (const std::u16string& name :
       {std::u16string(240, u'x'), std::u16string(222, u'x'), std::u16string(111, accented[0])}) {
    SCOPED_TRACE(name.size());
    e.boxes.Shown.clear();
    info.Language = name;
    EXPECT_EQ(e.editor.NewLanguage(info), TranslationEditor::NewResult::Refused);
    ASSERT_EQ(e.boxes.Shown.size(), 1u);
    EXPECT_EQ(e.boxes.Shown[0].type, 16);
    EXPECT_NE(e.boxes.Shown[0].text.find(u"cannot be used as the name of a language file"), std::u16string::npos);
    EXPECT_EQ(FolderFiles(l.folder.Lang()), before);
  }

  // Writes past 100 bytes fail, as on a full disk: no part of the file stays.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The size limit holds for a whole process, so a child takes it and the parent can go on writing
  // files.
  if (child == 0) {
    // By default this signal would kill the child at the limit; ignored, the write returns an
    // error that the editor can handle.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit small{100, 100};
    setrlimit(RLIMIT_FSIZE, &small);
    info.Language = u"Limited";
    // Leaves without running destructors or exit handlers, so the fixture copied by the fork is
    // not torn down under the parent. The exit code is the only result passed back.
    _exit(e.editor.NewLanguage(info) == TranslationEditor::NewResult::Refused ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit status means something only after a normal exit, so a crashed child also fails the
  // test.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(FolderFiles(l.folder.Lang()), before);

  // The longest name that fits is made, and whole.
  e.boxes.Shown.clear();
  info.Language = std::u16string(221, u'x');
  EXPECT_EQ(e.editor.NewLanguage(info), TranslationEditor::NewResult::Created);
  const ProfileFile created(FromUtf8((l.folder.Lang() / (std::string(221, 'x') + ".ini")).string()));
  EXPECT_EQ(created.ReadString(u"General", u"Language", u"-"), info.Language);
  // X belongs to the master's last section, so finding it shows that the file was written to its
  // end.
  EXPECT_TRUE(created.ValueExists(u"Other", u"X"));
  // Exactly one file more: no temporary file may stay beside it.
  EXPECT_EQ(FolderFiles(l.folder.Lang()).size(), before.size() + 1);
}

TEST(TranslationEditor, ANewLanguageThatIsNotListedKeepsThePreviousTranslation) {
  Languages l;
  Editor e(l);
  LangInfo info;
  info.Language = u"Nameless";  // no default font: the language list skips such a file
  // The file can be written, but the reread list does not contain it, so there is no index to
  // switch to.
  EXPECT_EQ(e.editor.NewLanguage(info), TranslationEditor::NewResult::NotFound);
  EXPECT_EQ(e.editor.DstIndex, l.language->IndexOfName(u"Deutsch"));
  EXPECT_EQ(e.boxes.Shown.size(), 1u);
}

TEST(TranslationEditor, PreviewShowsTheTextItselfWithSampleValues) {
  // With 12345, %.2d gives the last two digits, 45, and %0.0f a tenth of the number, 1234.5. The
  // unknown %x stays as it is, and CR LF becomes a written backslash-n.
  EXPECT_EQ(PreviewText(u"%.2d|%d|%0.0f|%s|%x\r\nnext", 12345), u"45|12345|1234.5|A STRING|%x\\nnext");
  // A tenth of 100 is whole, so no decimal part is printed.
  EXPECT_EQ(PreviewText(u"%0.0f", 100), u"10");
  // A number with fewer digits is not padded with zeros.
  EXPECT_EQ(PreviewText(u"%.2d", 7), u"7");

  Languages l;
  Editor e(l);
  e.editor.PreviewMessage(u"SplitEnd", 64);  // a message key's name, shown as it stands
  // Outer blanks are cut, and the box gets a real line feed where PreviewText alone gives a
  // written backslash-n.
  e.editor.PreviewMessage(u" Found %d files\r\nin %s ", 48);
  ASSERT_EQ(e.boxes.Shown.size(), 2u);
  EXPECT_EQ(e.boxes.Shown[0].text, u"SplitEnd");
  EXPECT_EQ(e.boxes.Shown[0].caption, langtest::kAppTitle);
  EXPECT_EQ(e.boxes.Shown[0].type, 64);
  EXPECT_EQ(e.boxes.Shown[1].text, u"Found 12345 files\nin A STRING");
  EXPECT_EQ(e.boxes.Shown[1].type, 48);
}

}  // namespace
