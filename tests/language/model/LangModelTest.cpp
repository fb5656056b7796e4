// The language-file model: loading, look-ups, the editor's two merges, dropping what is
// translated, and saving new and existing files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/LanguageFileHeader.h"
#include "language/model/Lang.h"
#include "language/model/LangError.h"
#include "platform/Numbers.h"
#include "platform/ProfileFile.h"
#include "platform/ProfileFileError.h"
#include "platform/Unicode.h"
#include "tests/common/TestSupport.h"
#include "tests/language/LanguageFixtures.h"

namespace {

namespace fs = std::filesystem;
using langtest::WriteLanguageFile;
using testsupport::ReadText;
using testsupport::TempDir;

// The texts of a section as "name=text" lines, for compact comparisons.
std::vector<std::string> Texts(const LangSez& section) {
  std::vector<std::string> lines;
  for (const LangKey& key : section.Keys) lines.push_back(ToUtf8(key.Name) + "=" + ToUtf8(key.Text));
  return lines;
}

std::vector<std::string> SectionNames(const Lang& lang) {
  std::vector<std::string> names;
  for (const LangSez& section : lang.Sections) names.push_back(ToUtf8(section.Name));
  return names;
}

// UTF-16LE bytes of UTF-8 text, each "\n" written as CR LF.
std::string Utf16File(const std::string& text) {
  std::string bytes;
  for (char16_t c : FromUtf8(text)) {
    // The length 2 is needed because the literal holds a NUL. Only the CR is added here; the line
    // feed itself follows through the two lines below. Callers put the byte order mark in front.
    if (c == u'\n') bytes += std::string("\r\0", 2);
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

// Each test gets its own empty folder, so files of the same name do not meet across tests.
class LangModel : public ::testing::Test {
protected:
  // Writes the file anew on each call, so loading the same name again starts from the given text.
  // The check is an EXPECT because ASSERT works only in functions that return void.
  Lang Load(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    WriteLanguageFile(path, text);
    Lang lang;
    EXPECT_TRUE(lang.LoadLang(FromUtf8(path.string())));
    return lang;
  }
  TempDir dir_;
};

const char kMaster[] =
    "[General]\nLanguage = \"English\"\nBiDiMode = 0\n"
    "[Shared]\nA = \"Open\"\nB = \"Close\"\nC = \"Save\"\n"
    "[Messages]\nM1 = \"Done\"\nM2 = \"Failed\"\n"
    "[Extra]\nX = \"Only the master has me\"\n";

// Each oddity is a case for the merges: a section name in other case, C empty, Z unknown to the
// master, and A, Extra and BiDiMode missing.
const char kTranslation[] =
    "[General]\nLanguage=Deutsch\nDefaultFont=Arial\n"
    "[shared]\nB=Schliessen\nC=\nZ=Only the translation has me\n"
    "[Messages]\nM1=Fertig\nM2=Fehlgeschlagen\n";

TEST_F(LangModel, LoadsSectionsInFileOrderWithoutGeneral) {
  const Lang lang = Load("en.lng", kMaster);
  EXPECT_EQ(SectionNames(lang), (std::vector<std::string>{"Shared", "Messages", "Extra"}));
  EXPECT_EQ(lang.Info.Language, u"English");
  EXPECT_EQ(lang.Info.BiDiMode, 0);
  // Look-ups of sections and keys ignore case; the names themselves keep the spelling of the file.
  EXPECT_EQ(Texts(lang.GetSection(u"shared")), (std::vector<std::string>{"A=Open", "B=Close", "C=Save"}));
  // A section or key that is not there, by name or by an index out of range, gives an empty
  // object, so callers can chain look-ups without checking.
  EXPECT_EQ(lang.GetSection(u"Nowhere").KeyCount(), 0);
  EXPECT_EQ(lang.GetSection(7).Name, u"");
  EXPECT_EQ(lang.GetSection(0).GetKey(u"c").Text, u"Save");
  EXPECT_EQ(lang.GetSection(0).GetKey(-1).Name, u"");
  EXPECT_EQ(lang.GetSection(0).IndexOfKey(u"b"), 1);
  // A missing BiDiMode reads as -1, which keeps it apart from an explicit 0.
  EXPECT_EQ(Load("de.lng", kTranslation).Info.BiDiMode, -1);
}

// The empty path is the built-in English file that the language list names when no folder
// could hold it: the translation window's master must have its texts.
TEST(LangBuiltin, TheEmptyPathLoadsTheBuiltInEnglish) {
  Lang english;
  ASSERT_TRUE(english.LoadLang(u""));
  EXPECT_EQ(english.Info.Language.substr(0, 7), u"English");
  EXPECT_EQ(english.GetSection(u"Messages").GetKey(u"SplitEnd").Text, u"Split completed!");
  EXPECT_TRUE(english.FileName.empty());
  // With no file name there is nowhere to write, and the save reports false instead of throwing.
  EXPECT_FALSE(english.SaveLang());
}

TEST_F(LangModel, WritesThroughMissingSectionsAndKeysChangeNothing) {
  Lang lang = Load("en.lng", kMaster);
  // Section 9 and key 9 are out of range: the write is refused and the result says so.
  EXPECT_FALSE(lang.SetText(9, 0, u"lost"));
  EXPECT_FALSE(lang.SetText(0, 9, u"lost"));
  EXPECT_TRUE(lang.SetText(0, 1, u"Shut"));
  EXPECT_EQ(lang.GetSection(0).GetKey(1).Text, u"Shut");
  // Had a refused write landed in the empty objects that look-ups return, they would now hold a
  // text.
  EXPECT_EQ(EmptyLangSez().KeyCount(), 0);
  EXPECT_EQ(EmptyLangKey().Text, u"");
}

TEST_F(LangModel, SectionsWithoutKeysAndFilesWithoutAFinalLineEnd) {
  Lang lang = Load("odd.lng", "[General]\nLanguage=Odd\n[Empty]\n[Last]\nK=no line end");
  // The section without keys still takes its place in the count, so Last has index 1.
  ASSERT_EQ(lang.SectionCount(), 2);
  EXPECT_EQ(lang.GetSection(0).Name, u"");  // a section with no key loads as nothing
  EXPECT_EQ(lang.GetSection(0).KeyCount(), 0);
  EXPECT_EQ(Texts(lang.GetSection(u"Last")), (std::vector<std::string>{"K=no line end"}));

  Lang generalOnly;
  WriteLanguageFile(dir_ / "general.lng", "[General]\nLanguage=G\n");
  // A file with nothing but General counts as not loaded, yet its Info has been read.
  EXPECT_FALSE(generalOnly.LoadLang(FromUtf8((dir_ / "general.lng").string())));
  EXPECT_EQ(generalOnly.Info.Language, u"G");

  Lang untouched = Load("en.lng", kMaster);
  // A failed load must leave the earlier content alone: the three sections of the master are still
  // there.
  EXPECT_FALSE(untouched.LoadLang(FromUtf8((dir_ / "missing.lng").string())));
  EXPECT_EQ(untouched.SectionCount(), 3);
}

TEST_F(LangModel, RaisesForEmptyNamesAndNoFile) {
  // Gives the text of the LangError raised, or a fixed text if none was, so that a missing error
  // shows up as a plain difference. Exceptions of other types pass through and fail the test.
  const auto textOf = [](auto make) {
    try {
      make();
    } catch (const LangError& error) {
      return ToUtf8(error.Text);
    }
    return std::string("nothing raised");
  };
  // The constructor refuses an empty name, while LoadLang takes it as the built-in English.
  EXPECT_EQ(textOf([] { Lang lang(u""); }), "Ini filename is empty.");
  EXPECT_EQ(textOf([] { LangSez section(nullptr, u"Shared"); }),
            "[LangSez::LangSez] IniFile object pointer is null.");
  const ProfileFile file = ProfileFile::FromBytes("[Shared]\nA=1\n");
  EXPECT_EQ(textOf([&] { LangSez section(&file, u""); }), "[LangSez::LangSez] Section name is empty.");
  // A file that does not exist yet is no error here: the name is kept and the object starts
  // without sections.
  const Lang missing(FromUtf8((dir_ / "not-yet.lng").string()));
  EXPECT_EQ(missing.FileName, FromUtf8((dir_ / "not-yet.lng").string()));
  EXPECT_EQ(missing.SectionCount(), 0);
}

TEST_F(LangModel, MergesBuildTheEditorsWorkingSets) {
  const Lang master = Load("en.lng", kMaster);
  const Lang translation = Load("de.lng", kTranslation);

  // The master decides which keys exist and in what order, so Z is dropped, while A and X appear
  // with empty texts. Info, file name and section spelling come from the translation, so a later
  // save goes to its file.
  const Lang all = master.MergeAllKeys(translation);
  EXPECT_EQ(all.Info.Language, u"Deutsch");
  EXPECT_EQ(all.FileName, translation.FileName);
  EXPECT_EQ(SectionNames(all), (std::vector<std::string>{"shared", "Messages", "Extra"}));
  EXPECT_EQ(Texts(all.Sections[0]), (std::vector<std::string>{"A=", "B=Schliessen", "C="}));
  EXPECT_EQ(Texts(all.Sections[1]), (std::vector<std::string>{"M1=Fertig", "M2=Fehlgeschlagen"}));
  EXPECT_EQ(Texts(all.Sections[2]), (std::vector<std::string>{"X="}));

  // Keeps what has no text: A is missing and C is empty. Messages is complete, so the whole
  // section goes.
  const Lang untranslated = master.MergeUntranslated(translation);
  EXPECT_EQ(untranslated.Info.Language, u"Deutsch");
  EXPECT_EQ(SectionNames(untranslated), (std::vector<std::string>{"shared", "Extra"}));
  EXPECT_EQ(Texts(untranslated.Sections[0]), (std::vector<std::string>{"A=", "C="}));
  EXPECT_EQ(Texts(untranslated.Sections[1]), (std::vector<std::string>{"X="}));
}

TEST_F(LangModel, DropTranslatedKeepsWhatStillNeedsAText) {
  Lang work = Load("en.lng", kMaster).MergeAllKeys(Load("de.lng", kTranslation));
  // Leaves the same sections and keys that MergeUntranslated gives for these two files.
  work.DropTranslated();
  EXPECT_EQ(SectionNames(work), (std::vector<std::string>{"shared", "Extra"}));
  EXPECT_EQ(Texts(work.Sections[0]), (std::vector<std::string>{"A=", "C="}));
  // A section without keys has nothing left to translate.
  EXPECT_TRUE(LangSez().IsComplete());
}

TEST_F(LangModel, SavingANewFileWritesTheHeaderGeneralAndEverySection) {
  Lang lang = Load("en.lng", kMaster).MergeAllKeys(Load("de.lng", kTranslation));
  lang.FileName = FromUtf8((dir_ / "new.lng").string());
  lang.Info.Language = u"Neu";
  lang.Info.BiDiMode = -1;
  ASSERT_TRUE(lang.SaveLang());

  // The byte order mark of UTF-16LE, found once at the start of the file.
  std::string expected = "\xFF\xFE";
  std::string header;
  for (std::u16string_view line : LanguageFileHeader) header += ToUtf8(line) + "\n";
  expected += Utf16File(header +
                        "[General]\nLanguage=Neu\nBiDiMode=-1\nDefaultFont=Arial\nAuthorName=\nAuthorMail=\n"
                        "AuthorPage=\nAuthorLocation=\n"
                        "[shared]\nA=\nB=Schliessen\nC=\n[Messages]\nM1=Fertig\nM2=Fehlgeschlagen\n[Extra]\nX=\n");
  EXPECT_EQ(ReadText(dir_ / "new.lng"), expected);
  EXPECT_FALSE(Lang().SaveLang());
}

TEST_F(LangModel, SavingOnlyUntranslatedKeysChangesOnlyTheirLines) {
  // Quotes, blanks around the equals sign and the comment line are mixed on purpose: lines whose
  // keys are not changed must come back exactly so.
  const std::string file =
      "; a translator's note\n[General]\nLanguage = \"Deutsch\"\nBiDiMode = 0\nDefaultFont = \"Arial\"\n"
      "AuthorName=\nAuthorMail=\nAuthorPage=\nAuthorLocation=\n"
      "[Shared]\nA = \"\"\nB = \"Schliessen\"\nC=\n[Messages]\nM1 = \"Fertig\"\n";
  const fs::path path = dir_ / "de.lng";
  WriteLanguageFile(path, file);
  Lang work = Load("en.lng", kMaster).MergeUntranslated(Load("de.lng", file));
  ASSERT_EQ(Texts(work.GetSection(u"Shared")), (std::vector<std::string>{"A=", "C="}));
  work.SetText(work.IndexOfSection(u"Shared"), 0, u"Offnen");
  // Index 0 is M2 because M1 has a text and is not in this working set.
  work.SetText(work.IndexOfSection(u"Messages"), 0, u"Gescheitert");  // M2, which the file lacks
  ASSERT_TRUE(work.SaveLang());

  std::string expected = file;
  // The six characters of the old line are replaced whole: a rewritten line has no quotes and no
  // blanks around the equals sign.
  expected.replace(expected.find("A = \"\""), 6, "A=Offnen");
  // The M1 line is 14 characters long with its line end, so the new key lands after the last key
  // of its section and not at the end of the file.
  expected.insert(expected.find("M1 = \"Fertig\"\n") + 14, "M2=Gescheitert\n");
  expected += "[Extra]\nX=\n";  // a master section the file lacks is written, still empty
  EXPECT_EQ(ReadText(path), "\xFF\xFE" + Utf16File(expected));
}

TEST_F(LangModel, TextsSurviveARoundTripWhateverTheirQuotesAndBlanks) {
  // A reader of profile files strips enclosing quotes and outer blanks, so a save has to protect
  // texts that have them. The lone and the unclosed quote are there because they form no pair.
  const std::vector<std::u16string> texts = {u"\"%s\"", u" leading", u"trailing\t", u"\"", u"a \"b\" c",
                                             u"\"open", u"   ", u"plain"};
  Lang lang;
  lang.FileName = FromUtf8((dir_ / "quotes.lng").string());
  LangSez section;
  section.Name = u"Shared";
  for (size_t i = 0; i < texts.size(); ++i) section.Keys.emplace_back(u"K" + IntToText(static_cast<int64_t>(i)), texts[i]);
  lang.Sections.push_back(section);
  ASSERT_TRUE(lang.SaveLang());

  Lang back;
  ASSERT_TRUE(back.LoadLang(lang.FileName));
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(back.Sections[0].Keys[i].Text, texts[i]) << i;
}

TEST_F(LangModel, AFileThatCannotBeWrittenRaisesAndStaysWhole) {
  // A plain file where a folder is needed makes the write fail for any user, even one whom
  // permissions would not stop.
  testsupport::WriteText(dir_ / "not-a-folder", "x");
  Lang lang = Load("en.lng", kMaster);
  lang.FileName = FromUtf8((dir_ / "not-a-folder" / "x.lng").string());
  EXPECT_THROW(lang.SaveLang(), ProfileFileError);

  const fs::path path = dir_ / "en.lng";
  const std::string before = ReadText(path);
  Lang bad = Load("en.lng", kMaster);
  bad.Sections[0].Keys[0].Text = u"line\nbreak";  // refused by the profile layer
  // A valid change next to the refused one: it must not reach the file either, since a save is
  // done whole or not at all.
  bad.Sections[0].Keys[1].Text = u"changed";
  EXPECT_THROW(bad.SaveLang(), ProfileFileError);
  EXPECT_EQ(ReadText(path), before);
}

}  // namespace
