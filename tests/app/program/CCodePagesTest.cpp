/*
 * Checks the list of Windows code pages that the program offers for choice. An installed ANSI page
 * is put in front as the default entry and appears again at its own place in the fixed table
 * behind it. Lookups go from page to index and from index to page, and because the configuration
 * stores an index, the table's positions must not shift.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/program/CCodePages.h"
#include "platform/CodePage.h"
#include "platform/Numbers.h"
#include "tests/common/TestSupport.h"

TEST(CCodePages, DefaultEntryFirstThenTheInstalledPagesInOrder) {
  const CCodePages pages(1252);
  ASSERT_GT(pages.Count(), 2);
  EXPECT_EQ(pages.AnsiCodePage(), 1252);
  EXPECT_EQ(pages.GetItem(0)->CodePage, 1252);
  // Names begin with the page number padded to five digits.
  EXPECT_EQ(pages.GetItem(0)->Name.substr(0, 5), u"01252");
  const std::u16string marker = u" [Default]";
  ASSERT_GE(pages.GetItem(0)->Name.size(), marker.size());
  EXPECT_EQ(pages.GetItem(0)->Name.substr(pages.GetItem(0)->Name.size() - marker.size()), marker);

  // Counted from the converters' own table, plus one for the default entry that repeats the ANSI
  // page.
  int installed = 0;
  for (const WindowsCodePage& page : WindowsCodePages()) installed += IsCodePageInstalled(page.number);
  EXPECT_EQ(pages.Count(), installed + 1);
  // Starts at 2 because the default entry stands outside the order: with 1252 in front, entry 1 is
  // a lower page.
  for (int i = 2; i < pages.Count(); ++i) {
    EXPECT_LT(pages.GetItem(i - 1)->CodePage, pages.GetItem(i)->CodePage) << i;
    EXPECT_EQ(ReadLeadingInt(pages.GetItem(i)->Name), pages.GetItem(i)->CodePage) << i;
  }
}

TEST(CCodePages, LookUps) {
  const CCodePages pages(1251);
  // 1251 also stands further down in the table, but the search returns the first match.
  EXPECT_EQ(pages.IndexOfCodePage(1251), 0) << "the ANSI page is the default entry";
  EXPECT_GT(pages.IndexOfCodePage(1252), 0);
  EXPECT_EQ(pages.IndexOfCodePage(12345), -1);
  // An index outside the list gives null, both at Count() and below zero, so callers can pass on
  // an index without checking it first.
  EXPECT_EQ(pages.GetItem(pages.Count()), nullptr);
  EXPECT_EQ(pages.GetItem(-1), nullptr);
  EXPECT_NE(pages.GetItem(pages.Count() - 1), nullptr);
}

// Without a default entry, index 0 is an ordinary page and must not be taken for the ANSI one.
TEST(CCodePages, AnAnsiPageThatIsNotInstalledHasNoDefaultEntry) {
  const CCodePages pages(12345);
  ASSERT_GT(pages.Count(), 0);
  EXPECT_NE(pages.GetItem(0)->CodePage, 12345);
  EXPECT_EQ(pages.IndexOfCodePage(12345), -1);
}

// The leading number is padded to five digits, a run of blanks after it becomes one, and trailing
// blanks go: "850  (OEM" turns into "00850 (OEM". A name without a positive leading number stays
// as it is.
TEST(CCodePages, NameNormalisation) {
  struct Case {
    std::u16string name;
    std::u16string expected;
  } cases[] = {
      {u"850  (OEM - Multilingual Latin I)", u"00850 (OEM - Multilingual Latin I)"},
      {u"1252  (ANSI - Latin I) [Default]", u"01252 (ANSI - Latin I) [Default]"},
      {u"65001 (UTF-8)", u"65001 (UTF-8)"},
      {u"437", u"00437"},
      {u"874   ", u"00874"},
      {u"0 (none)", u"0 (none)"},  // zero is not padded
      {u"abc def", u"abc def"},
  };
  for (const Case& c : cases) EXPECT_EQ(CCodePages::NormalizeName(c.name), c.expected) << testsupport::U8(c.name);
}

TEST(CCodePages, TheProgramsListUsesTheSystemsAnsiPage) {
  EXPECT_EQ(CodePages().AnsiCodePage(), SystemAnsiCodePage());
  EXPECT_EQ(CodePages().IndexOfCodePage(SystemAnsiCodePage()), 0);
}

TEST(CCodePages, PositionsAreFixedSoAStoredIndexKeepsItsPage) {
  // The configuration stores an index: the list after the default entry is the
  // append-only table, whatever this system's converters can open.
  const CCodePages pages(1252);
  // Entry i is table row i - 1, since the default entry takes index 0.
  ASSERT_EQ(pages.Count(), static_cast<int>(CCodePages::ListedPages().size()) + 1);
  for (int i = 1; i < pages.Count(); ++i)
    EXPECT_EQ(pages.GetItem(i)->CodePage, CCodePages::ListedPages()[static_cast<size_t>(i - 1)]) << i;
  // Samples from the start, middle and end of the table. A page inserted before one of them would
  // shift its index, and stored settings would then select another page.
  const std::pair<int, int> pinned[] = {{1, 37}, {2, 437}, {7, 850}, {30, 1252}, {46, 28591}, {62, 65001}};
  for (const auto& [index, page] : pinned) EXPECT_EQ(pages.GetItem(index)->CodePage, page) << index;
  EXPECT_EQ(CCodePages(1251).GetItem(30)->CodePage, 1252) << "the ANSI page moves nothing";
}

TEST(CCodePages, TheTableListsEveryKnownPageOnce) {
  // A sorted copy, because adjacent_find sees only neighbours and the comparison below ignores
  // order.
  std::vector<int> listed(CCodePages::ListedPages().begin(), CCodePages::ListedPages().end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end()) << "no page twice";
  std::vector<int> known;
  for (const WindowsCodePage& page : WindowsCodePages()) known.push_back(page.number);
  std::sort(known.begin(), known.end());
  EXPECT_EQ(listed, known) << "a page the converters know goes at the end of the table";
}
