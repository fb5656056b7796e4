// The profile-file layer must read and write language files as the Windows profile-file
// functions do, and a write must leave every byte but the written line as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/ProfileFile.h"
#include "platform/ProfileFileError.h"
#include "platform/Unicode.h"
#include "tests/common/TestSupport.h"
#include "tests/common/Unprivileged.h"

using testsupport::TempDir;
using testsupport::U16;

namespace {

// One way of storing a fixture: its encoding and line end.
struct Variant {
  const char* name;
  // Utf16 and Utf8Bom begin with a byte-order mark; Utf8 has none, so the reader must find out the
  // encoding from the bytes.
  enum { Utf16, Utf8Bom, Utf8 } encoding;
  const char* eol;
};

// Tests that need just one way of storing take the first entry, UTF-16LE with CR LF, so its place
// in the list matters.
const Variant kVariants[] = {
    {"UTF-16LE, CR LF", Variant::Utf16, "\r\n"}, {"UTF-16LE, LF", Variant::Utf16, "\n"},
    {"UTF-16LE, CR", Variant::Utf16, "\r"},      {"UTF-8 with mark, CR LF", Variant::Utf8Bom, "\r\n"},
    {"UTF-8, LF", Variant::Utf8, "\n"},
};

// The mark FF FE and the text in UTF-16LE.
std::string Utf16(std::u16string_view text) {
  std::string out = "\xFF\xFE";
  for (char16_t c : text) {
    // The low byte goes first whatever the byte order of the machine: U+25D8 is stored as D8 25.
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

// The UTF-8 text (LF line ends) as the variant stores it.
std::string Store(const std::string& text, const Variant& v) {
  // Line ends are replaced before the text is encoded, so in UTF-16 a CR or LF takes two bytes
  // like any other character.
  std::string lines;
  for (char c : text) lines += c == '\n' ? std::string(v.eol) : std::string(1, c);
  if (v.encoding == Variant::Utf8) return lines;
  if (v.encoding == Variant::Utf8Bom) return "\xEF\xBB\xBF" + lines;
  return Utf16(FromUtf8(lines));
}

// Fixtures are kept in one form, UTF-8 with LF line ends, and Store makes the other forms from it.
// Tests can therefore edit the plain text and compare the stored bytes.
std::string Fixture(const std::string& name) { return testsupport::ReadText(testsupport::TestDataDir() / "profile" / name); }

std::string FileBytes(const std::filesystem::path& path) { return testsupport::ReadText(path); }

}  // namespace

// Each row is read in each variant, once for the value and once for the key's presence, and the
// two must agree: a key with nothing behind its equals sign exists and gives an empty text, not
// the default. Quotes go only as a pair around the whole value, so a value with just an opening
// quote, or one that is a single quote, keeps it.
TEST(ProfileFile, ReadsValuesAsWindowsDoes) {
  struct Row {
    const char* section;
    const char* key;
    std::optional<std::string> expected;  // none: the key is missing and the default comes back
  };
  const Row rows[] = {
      {"General", "Language", "English / American"},
      {"GENERAL", "language", "English / American"},    // names match without regard to case
      {" General\t", "  Language ", "English / American"},  // and trimmed
      {"General", "Indented", "blanks around"},
      {"General", "Tabbed", "tab around"},
      {"General", "Quoted", "  inner blanks  "},        // the outer quotes go, the blanks inside stay
      {"General", "BlanksOnly", "   "},
      {"General", "InnerQuotes", "Swap [\"%s\"] now"},
      {"General", "Swap", "Swap artist [\"%s\"] with title [\"%s\"]"},
      {"General", "HalfQuote", "\"open only"},
      {"General", "OneQuote", "\""},
      {"General", "EmptyQuotes", ""},
      {"General", "Empty", ""},                         // present but empty: not the default
      {"General", "NoEquals", ""},
      {"General", "Equals", "a=b=c"},
      {"General", ";Commented", std::nullopt},
      {"General", "Commented", std::nullopt},
      {"General", "Indented = comment too", std::nullopt},
      {"General", "Duplicate", "first"},                // the first key wins
      {"General", "Extra", std::nullopt},               // the second [general] is never read
      {"General", "Orphan", std::nullopt},              // keys before any section belong to none
      {"General", "Unicode", "Fran\xC3\xA7" "ais \xE2\x97\x98"},
      {"Numbers", "Plain", "42"},
      {"Last", "Final", "no line end after me"},
      {"Unclosed", "Language", std::nullopt},
      {"Missing", "Language", std::nullopt},
      {"General", "Missing", std::nullopt},
      {"General", "", std::nullopt},
  };
  const std::string text = Fixture("reading.ini");
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.name);
    const ProfileFile file = ProfileFile::FromBytes(Store(text, variant));
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.section) + "/" + row.key);
      // No row expects this default as a real value, so a default that comes back cannot pass for
      // something read from the file.
      const std::u16string value = file.ReadString(U16(row.section), U16(row.key), u"<default>");
      EXPECT_EQ(testsupport::U8(value), row.expected.value_or("<default>"));
      EXPECT_EQ(file.ValueExists(U16(row.section), U16(row.key)), row.expected.has_value());
    }
  }
}

// Sections and keys are listed in the spelling and order of their first appearance. A second
// [general] adds neither a section nor its keys, the repeated Duplicate is listed once, and
// comments are left out. The name passed in is matched without regard to case.
TEST(ProfileFile, ListsSectionsAndKeysInFileOrderOnce) {
  const std::vector<std::u16string> keys = {u"Language",    u"Indented", u"Tabbed",      u"Quoted",   u"BlanksOnly",
                                            u"InnerQuotes", u"Swap",     u"HalfQuote",   u"OneQuote", u"EmptyQuotes",
                                            u"Empty",       u"NoEquals", u"Equals",      u"Duplicate", u"Unicode"};
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.name);
    const ProfileFile file = ProfileFile::FromBytes(Store(Fixture("reading.ini"), variant));
    EXPECT_EQ(file.ReadSections(), (std::vector<std::u16string>{u"General", u"Numbers", u"Last"}));
    EXPECT_EQ(file.ReadSection(u"general"), keys);
    EXPECT_EQ(file.ReadSection(u"Last"), std::vector<std::u16string>{u"Final"});
    EXPECT_TRUE(file.ReadSection(u"Missing").empty());
    EXPECT_TRUE(file.SectionExists(u"NUMBERS"));
    EXPECT_FALSE(file.SectionExists(u"Unclosed"));
  }
}

// The default of -99 differs from the numbers read here, so it marks the rows whose value is
// refused as a whole; a number at the start of such a value is not used.
TEST(ProfileFile, ReadsIntegersAsWholeSignedDecimals) {
  const struct {
    const char* key;
    int expected;
  } rows[] = {
      {"Plain", 42}, {"Negative", -17}, {"Plus", 5},    {"Trailing", -99}, {"Hex", -99},
      {"Huge", -99}, {"Fraction", -99}, {"Missing", -99},
  };
  const ProfileFile file = ProfileFile::FromBytes(Store(Fixture("reading.ini"), kVariants[0]));
  for (const auto& row : rows) {
    EXPECT_EQ(file.ReadInteger(u"Numbers", U16(row.key), -99), row.expected) << row.key;
  }
  // ReadString gives an empty text for this key, as it is present, but an empty text is no number,
  // so here the default comes back.
  EXPECT_EQ(file.ReadInteger(u"General", u"Empty", 7), 7);
}

TEST(ProfileFile, CutsValuesTo2047Characters) {
  const std::string long3000(3000, 'x');
  // Without its quotes the second value has 2046 + 2 = 2048 characters, one too many. The result
  // must end in "a", which shows that the quotes go before the cut: cutting first would count the
  // opening quote and lose the "a" as well.
  const std::string text = "[S]\nPlain=" + long3000 + "\nQuoted=\"" + std::string(2046, 'q') + "ab\"\n";
  const ProfileFile file = ProfileFile::FromBytes(Store(text, kVariants[0]));
  EXPECT_EQ(file.ReadString(u"S", u"Plain", u""), std::u16string(2047, u'x'));
  EXPECT_EQ(file.ReadString(u"S", u"Quoted", u""), std::u16string(2046, u'q') + u"a");
}

TEST(ProfileFile, ReadsFilesWithoutMarkAsUtf8OrAnsi) {
  // The literal is split after \xA7 because a hex escape runs on over following hex digits and
  // would take in the "a" of "ais".
  const ProfileFile utf8 = ProfileFile::FromBytes("[S]\nName=Fran\xC3\xA7" "ais\n");
  EXPECT_EQ(utf8.ReadString(u"S", u"Name", u""), u"Fran\u00E7ais");
  EXPECT_EQ(utf8.Content().TextEncoding(), ProfileText::Encoding::Utf8);

  // E7 would start a sequence of three bytes in UTF-8, but "a" cannot continue one, so the bytes
  // are not valid UTF-8.
  const std::string ansiName = "Fran\xE7" "ais";  // not UTF-8: the ANSI code page reads it
  const ProfileFile ansi = ProfileFile::FromBytes("[S]\r\nName=" + ansiName + "\r\n");
  EXPECT_EQ(ansi.Content().TextEncoding(), ProfileText::Encoding::Ansi);
  // The expected text is decoded with the default code page instead of being written out, so the
  // test does not depend on which page that is.
  EXPECT_EQ(ansi.ReadString(u"S", u"Name", u""), DecodeCodePage(ansiName, CP_ANSI_DEFAULT));
}

TEST(ProfileFile, MissingOrOversizedFileReadsAsEmpty) {
  TempDir dir;
  const ProfileFile missing(dir.u16("none.ini"));
  EXPECT_TRUE(missing.ReadSections().empty());
  EXPECT_EQ(missing.ReadString(u"S", u"K", u"d"), u"d");

  std::string big = "\xFF\xFE";
  // One UTF-16 unit over the limit. resize adds blanks at the end, so the mark stays in front and
  // size is the only reason to refuse the file.
  big.resize(ProfileFile::MaxFileBytes + 2, ' ');
  testsupport::WriteText(dir / "big.ini", big);
  ProfileFile oversized(dir.u16("big.ini"));
  EXPECT_TRUE(oversized.ReadSections().empty());
  // The file reads as empty, but a write must not start from that emptiness: it would replace the
  // whole file with a single section and key.
  EXPECT_THROW(oversized.WriteString(u"S", u"K", u"v"), ProfileFileError);
  EXPECT_EQ(FileBytes(dir / "big.ini").size(), big.size());
}

// The expected text is made by one replacement in the plain fixture and then stored as the
// variant. Comparing bytes thus covers the mark, the encoding and all line ends, also those of
// lines that were not touched.
TEST(ProfileFile, WriteChangesOnlyTheWrittenLine) {
  // Each write must give the fixture with `before` replaced by `after` and nothing else.
  struct Row {
    const char* section;
    const char* key;
    const char* value;
    // This text must occur in the fixture, and its first occurrence is the one replaced. To
    // describe an added line, a row gives the line ahead of it here and repeats that line in
    // after.
    const char* before;
    const char* after;
  };
  // A rewritten line keeps the file's spelling of the key but loses its padding, quotes and
  // trailing blanks: writing Done to splitend turns the padded SplitEnd line into "SplitEnd=Done".
  // A new key goes behind the last key of its section, and a new section to the end of the file.
  const Row rows[] = {
      {"General", "Language", "Fran\xC3\xA7" "ais", "Language             = \"Deutsch\"\n",
       "Language=Fran\xC3\xA7" "ais\n"},
      {" messages ", "splitend", "Done", "SplitEnd             = \"Fertig!\"   \n", "SplitEnd=Done\n"},
      {"General", "BiDiMode", "", "BiDiMode             = 0\n", "BiDiMode=\n"},
      {"General", "AuthorName", "A \"b\" = ;c", "BiDiMode             = 0\n",
       "BiDiMode             = 0\nAuthorName=A \"b\" = ;c\n"},  // after the first [General]'s last key
      {"Messages", "New", "n", "Other = x\n", "Other = x\nNew=n\n"},
      {"Empty", "K", "v", "[Empty]\n", "[Empty]\nK=v\n"},
      {"Fresh", "K", "v", "Final = end\n", "Final = end\n[Fresh]\nK=v\n"},
  };
  const std::string base = Fixture("writing.ini");
  for (const Variant& variant : kVariants) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(variant.name) + ": " + row.section + "/" + row.key);
      TempDir dir;
      const auto path = dir / "lang.ini";
      testsupport::WriteText(path, Store(base, variant));
      std::string expected = base;
      // If the text is not in the fixture, find returns npos and replace throws, so a row that no
      // longer fits the fixture fails instead of passing.
      expected.replace(expected.find(row.before), std::string(row.before).size(), row.after);

      ProfileFile file(dir.u16("lang.ini"));
      file.WriteString(U16(row.section), U16(row.key), U16(row.value));
      EXPECT_EQ(FileBytes(path), Store(expected, variant));
      // A new object reads from the disk, while the next line asks the object that wrote; its
      // content in memory must have kept step with the file.
      EXPECT_EQ(ProfileFile(dir.u16("lang.ini")).ReadString(U16(row.section), U16(row.key), u"?"), U16(row.value));
      EXPECT_EQ(file.ReadString(U16(row.section), U16(row.key), u"?"), U16(row.value));
    }
  }
}

// New line ends copy those in the file, and CR LF is used where there are none to copy. When the
// last line has no line end, a key added or changed there has none either, while a new section
// closes the old last line and its own. An empty file, having no encoding to keep, becomes
// UTF-16LE with a mark.
TEST(ProfileFile, WriteAtTheEdgesOfAFile) {
  const struct {
    const char* name;
    // The bytes before and after are std::string, not const char*, because UTF-16 text holds zero
    // bytes, at which a C string would end.
    std::string before;
    const char* section;
    const char* key;
    std::string after;
  } rows[] = {
      {"last line without line end keeps none", Utf16(u"[S]\r\nk=1"), "S", "k", Utf16(u"[S]\r\nk=2")},
      {"key after a last line without line end", Utf16(u"[S]\nk=1"), "S", "j", Utf16(u"[S]\nk=1\nj=2")},
      {"section after a last line without line end", "[S]\nk=1", "T", "k", "[S]\nk=1\n[T]\nk=2\n"},
      {"lone header takes CR LF", "[S]", "S", "k", "[S]\r\nk=2"},
      {"CR line ends", "[S]\rk=1\r[T]\r", "S", "j", "[S]\rk=1\rj=2\r[T]\r"},
      {"only a mark", "\xEF\xBB\xBF", "S", "k", "\xEF\xBB\xBF[S]\r\nk=2\r\n"},
      {"stray odd byte stays last", Utf16(u"[S]\r\n") + "A", "T", "k", Utf16(u"[S]\r\n[T]\r\nk=2\r\n") + "A"},
      {"empty file becomes UTF-16LE", "", "S", "k", Utf16(u"[S]\r\nk=2\r\n")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    testsupport::WriteText(dir / "a.ini", row.before);
    ProfileFile file(dir.u16("a.ini"));
    file.WriteString(U16(row.section), U16(row.key), u"2");
    EXPECT_EQ(FileBytes(dir / "a.ini"), row.after);
  }
}

// uconv serves as a second opinion: a mistake made alike in writing and reading would stay hidden
// if ProfileFile read its own file back. The writes go through one object and cover creating the
// file, adding a key to a section and adding a section.
TEST(ProfileFile, NewFileIsUtf16WithMarkAsUconvReadsIt) {
  REQUIRE_TOOL("uconv");
  TempDir dir;
  ProfileFile file(dir.u16("new.ini"));
  file.WriteString(u"General", u"Language", u"Fran\u00E7ais");
  file.WriteInteger(u"General", u"BiDiMode", -1);
  file.WriteString(u"Messages", u"SplitEnd", u"Termin\u00E9 \u25D8");
  const std::string bytes = FileBytes(dir / "new.ini");
  // With -f UTF-16, uconv takes the byte order from the mark, so the mark is checked first.
  ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  const auto decoded = testsupport::Run("uconv -f UTF-16 -t UTF-8 " + testsupport::ShellQuote((dir / "new.ini").string()));
  EXPECT_EQ(decoded.output,
            "[General]\r\nLanguage=Fran\xC3\xA7" "ais\r\nBiDiMode=-1\r\n[Messages]\r\nSplitEnd=Termin\xC3\xA9 \xE2\x97\x98\r\n");
}

TEST(ProfileFile, WriteKeepsTheEncodingOfFilesWithoutMark) {
  TempDir dir;
  // E9 followed by CR is not valid UTF-8, so the file counts as ANSI. The byte must come through
  // the write as it is; turned into UTF-8 it would be C3 A9.
  const std::string ansiLine = "Other=caf\xE9\r\n";
  testsupport::WriteText(dir / "ansi.ini", "[S]\r\n" + ansiLine);
  ProfileFile ansi(dir.u16("ansi.ini"));
  ansi.WriteString(u"S", u"K", u"A");
  EXPECT_EQ(FileBytes(dir / "ansi.ini"), "[S]\r\n" + ansiLine + "K=A\r\n");

  // Plain ASCII without a mark counts as UTF-8, so the accented letter written here takes the two
  // bytes C3 A9.
  testsupport::WriteText(dir / "utf8.ini", "[S]\nK=old\n");
  ProfileFile utf8(dir.u16("utf8.ini"));
  utf8.WriteString(u"S", u"K", u"\u00E9");
  EXPECT_EQ(FileBytes(dir / "utf8.ini"), "[S]\nK=\xC3\xA9\n");
}

TEST(ProfileFile, RefusesWritesThatWouldChangeTheStructure) {
  // A line break in a section, key or value would start a new line, in the first row even a new
  // section. A key that holds "=", or starts with ";" or "[", would read back as a different key,
  // a comment or a header. Blank names are trimmed to nothing and could not be found again.
  const struct {
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
  } rows[] = {
      {u"S", u"K", u"one\r\n[Injected]\r\nKey=x"}, {u"S", u"K", u"line\nbreak"}, {u"S", u"K", u"cr\r"},
      {u"S\n", u"K", u"v"},                          {u"S", u"K\r", u"v"},        {u"S", u"", u"v"},
      {u"", u"K", u"v"},                             {u"S", u"  ", u"v"},         {u"S", u"a=b", u"v"},
      {u"S", u";note", u"v"},                        {u"S", u"[T]", u"v"},
  };
  TempDir dir;
  const std::string original = Store(Fixture("writing.ini"), kVariants[0]);
  testsupport::WriteText(dir / "lang.ini", original);
  ProfileFile file(dir.u16("lang.ini"));
  for (const auto& row : rows) {
    SCOPED_TRACE(testsupport::U8(std::u16string(row.section) + u"/" + row.key + u"=" + row.value));
    EXPECT_THROW(file.WriteString(row.section, row.key, row.value), ProfileFileError);
    // Checked after each refusal, so a write that threw only after changing the file would be
    // caught at its own row.
    EXPECT_EQ(FileBytes(dir / "lang.ini"), original);
  }
  // This write is valid in itself, but content made from bytes has no file to go to, and that must
  // be reported instead of being silently dropped.
  EXPECT_THROW(ProfileFile::FromBytes("[S]\n").WriteString(u"S", u"K", u"v"), ProfileFileError);
}

TEST(ProfileFile, FailedWriteLeavesTheFileWhole) {
  TempDir dir;
  const auto folder = dir / "readonly";
  std::filesystem::create_directory(folder);
  const std::string original = Store(Fixture("writing.ini"), kVariants[0]);
  testsupport::WriteText(folder / "lang.ini", original);
  chmod((folder / "lang.ini").c_str(), 0666);  // the file itself could be written, its folder not
  // Comes last, since the fixture could not be put into the folder once it is read-only.
  testsupport::MakeReadOnly(folder);

  const std::u16string path = FromUtf8((folder / "lang.ini").string());
  // Permission bits do not stop root, so the write runs without privileges. The number that comes
  // back tells the outcomes apart: 0 for an error that names the file, 2 for an error that does
  // not, 1 for a write that went through.
  const int result = testsupport::RunUnprivileged([&] {
    ProfileFile file(path);
    try {
      file.WriteString(u"General", u"Language", u"Changed");
    } catch (const ProfileFileError& error) {
      return error.Text().find(path) != std::u16string::npos ? 0 : 2;
    }
    return 1;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(FileBytes(folder / "lang.ini"), original);
  // The fixture must be the only entry left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "a temporary file was left";

  // A missing parent folder is an error for a write, although a missing file is simply created. A
  // folder standing at the file's own path, tested below, fails as well.
  ProfileFile missingFolder(dir.u16("no/such/folder.ini"));
  EXPECT_THROW(missingFolder.WriteString(u"S", u"K", u"v"), ProfileFileError);
  std::filesystem::create_directory(dir / "dir.ini");
  ProfileFile folderAsFile(dir.u16("dir.ini"));
  EXPECT_THROW(folderAsFile.WriteString(u"S", u"K", u"v"), ProfileFileError);
}

TEST(ProfileFile, WriteKeepsTheFilePermissions) {
  TempDir dir;
  testsupport::WriteText(dir / "lang.ini", "[S]\nK=1\n");
  // The mode is set by chmod after the file is made, so the umask has no say in it. If a write
  // puts a new file in place of the old one, this mode has to be carried over.
  chmod((dir / "lang.ini").c_str(), 0640);
  ProfileFile file(dir.u16("lang.ini"));
  file.WriteString(u"S", u"K", u"2");
  struct stat st {};
  ASSERT_EQ(stat((dir / "lang.ini").c_str(), &st), 0);
  // st_mode also holds the file type; the mask leaves the permission bits with set-user-ID,
  // set-group-ID and sticky.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}
