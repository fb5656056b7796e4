// The disc's date, genre and comment in a sheet's REM lines: read in any case with or
// without quotes, replaced in place, added at the end, removed when emptied, and written
// so that they read back as the same value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/cue/CUE_Sheet.h"
#include "sheetwork/sheet/DiscRemFields.h"

namespace {

// Lines go in without the word REM, which ToText writes in front of each of them.
CUE_Sheet SheetWith(std::vector<std::u16string> lines) {
  CUE_Sheet sheet;
  sheet.Rem.Lines = std::move(lines);
  return sheet;
}

TEST(DiscRemFields, ReadingTakesTheFirstLineOfTheNameInAnyCase) {
  // DATEX begins with DATE but is another name, so the lower-case date line is the first match and
  // DATE 1999 is not reached. The bare COMMENT is passed over for the later one, whose leading
  // blanks, tab and trailing blank are dropped.
  const CUE_Sheet sheet =
      SheetWith({u"DATEX 1", u"date 2004-05-01", u"GENRE \"Nu Metal\"", u"COMMENT", u"DATE 1999", u"  COMMENT\tx "});
  EXPECT_EQ(SheetRemValue(sheet, RemDate), u"2004-05-01");
  // The year is the number the value starts with, 2004 from 2004-05-01; -1 stands for no year.
  EXPECT_EQ(LeadingYear(SheetRemValue(sheet, RemDate)), 2004);
  EXPECT_EQ(SheetRemValue(sheet, RemGenre), u"Nu Metal");
  EXPECT_EQ(SheetRemValue(sheet, RemComment), u"x") << "a name alone is no line of it";
  EXPECT_FALSE(HasSheetRem(SheetWith({u"DATEX 1"}), RemDate));
  EXPECT_EQ(LeadingYear(u"n/a"), -1);
}

TEST(DiscRemFields, WritingReplacesAddsRemovesAndReadsBack) {
  // In the first row "genre Rock" becomes "GENRE Jazz" at index 1 and the later "GENRE Pop" goes,
  // while X keeps its place after it. In the quotes row double quotes turn into single ones, and
  // CR and LF into one blank each, hence the two blanks before "now".
  const struct {
    const char* what;
    std::vector<std::u16string> before;
    std::u16string name;
    std::u16string value;
    std::vector<std::u16string> after;
    std::u16string readBack;
  } cases[] = {
      {"replaced in place, the repeat goes", {u"DISCID 1", u"genre Rock", u"X", u"GENRE Pop"}, u"GENRE", u"Jazz",
       {u"DISCID 1", u"GENRE Jazz", u"X"}, u"Jazz"},
      {"added at the end", {u"DISCID 1"}, u"DATE", u"2024", {u"DISCID 1", u"DATE 2024"}, u"2024"},
      {"blanks quoted", {}, u"COMMENT", u" test album ", {u"COMMENT \"test album\""}, u"test album"},
      {"quotes and breaks made harmless", {}, u"COMMENT", u"say \"hi\"\r\nnow", {u"COMMENT \"say 'hi'  now\""},
       u"say 'hi'  now"},
      {"emptied: every line goes", {u"COMMENT a", u"DATE 1", u"comment b"}, u"COMMENT", u"  ", {u"DATE 1"}, u""},
  };
  for (const auto& c : cases) {
    CUE_Sheet sheet = SheetWith(c.before);
    SetSheetRemValue(sheet, c.name, c.value);
    // Comparing the whole list also shows that lines of other names keep their text and order.
    EXPECT_EQ(sheet.Rem.Lines, c.after) << c.what;
    EXPECT_EQ(SheetRemValue(sheet, c.name), c.readBack) << c.what;
  }
  CUE_Sheet sheet;
  SetSheetRemValue(sheet, RemComment, u"test album");
  EXPECT_EQ(SheetRemValue(sheet, RemComment), u"test album");
  // The closing newline in the search text proves that nothing follows the quoted value on its
  // line.
  EXPECT_NE(sheet.ToText(0).find(u"REM COMMENT \"test album\"\n"), std::u16string::npos);
}

}  // namespace
