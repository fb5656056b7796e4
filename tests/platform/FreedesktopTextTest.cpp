// The freedesktop file texts the association writes: key-file lines, the default
// applications of mimeapps.list edited in place, desktop-entry escapes and Exec quoting.
#include <gtest/gtest.h>

#include "platform/DesktopEntryText.h"
#include "platform/KeyFileText.h"
#include "platform/MimeAppsList.h"

namespace {

constexpr char kMime[] = "application/x-cue";
constexpr char kId[] = "Korvalin.file.desktop";

// No value means that no default line names the type; an empty list means that the line is there
// but names no application. So "=;;" gives an empty list, as the empty pieces between semicolons
// are dropped. The key must match as a whole: application/x-cuesheet is another type. Blanks
// around key and value do not count, nor does a CR before the line feed.
TEST(FreedesktopTextTest, DefaultApplicationsOfAFile) {
  struct Case {
    const char* text;
    std::optional<std::vector<std::string>> ids;
  };
  const Case cases[] = {
      {"", std::nullopt},
      {"[Added Associations]\napplication/x-cue=a.desktop;\n", std::nullopt},  // not a default
      {"[Default Applications]\napplication/x-cue=a.desktop;b.desktop;\n", std::vector<std::string>{"a.desktop", "b.desktop"}},
      {"[Default Applications]\n application/x-cue = a.desktop \n", std::vector<std::string>{"a.desktop"}},
      {"[Default Applications]\napplication/x-cue=\n", std::vector<std::string>{}},
      {"[Default Applications]\napplication/x-cue=;;\r\n", std::vector<std::string>{}},
      {"[Default Applications]\n#application/x-cue=a.desktop\n", std::nullopt},
      {"[Default Applications]\napplication/x-cue=a.desktop\n[Other]\n[Default Applications]\napplication/x-cue=b.desktop",
       std::vector<std::string>{"b.desktop"}},  // the last one read wins
      {"[Default Applications]\napplication/x-cuesheet=a.desktop\n", std::nullopt},
  };
  // The text of the case goes into the trace, as the cases have no names of their own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DefaultApplicationsOf(c.text, kMime), c.ids);
  }
}

// A line for the type is rewritten in each default section, not just the first, because the reader
// lets the last one win. Where a section has no such line, the new one goes behind its last entry,
// ahead of the blank lines and comments that lead to the next header. Without a section, one is
// added at the end after a blank line. Line ends follow the file, so a CR LF file gets a CR LF
// line.
TEST(FreedesktopTextTest, SettingTheDefaultKeepsEveryOtherLine) {
  struct Case {
    const char* before;
    const char* after;
  };
  // The last two cases turn on what counts as a header. "[X]=" does not end in a bracket, so it is
  // an entry of the section and the new line goes behind it. "[Other]" with a lone CR is a header,
  // so the new line goes before it and the CR stays as it was.
  const Case cases[] = {
      {"", "[Default Applications]\napplication/x-cue=Korvalin.file.desktop;\n"},
      {"[Added Associations]\ntext/plain=edit.desktop;\n",
       "[Added Associations]\ntext/plain=edit.desktop;\n\n[Default Applications]\napplication/x-cue=Korvalin.file.desktop;\n"},
      {"# mine\n[Default Applications]\ntext/plain=edit.desktop;\n\n# next\n[Added Associations]\nimage/png=view.desktop;",
       "# mine\n[Default Applications]\ntext/plain=edit.desktop;\napplication/x-cue=Korvalin.file.desktop;\n\n# next\n"
       "[Added Associations]\nimage/png=view.desktop;"},
      {"[Default Applications]\n", "[Default Applications]\napplication/x-cue=Korvalin.file.desktop;\n"},
      {"[Default Applications]", "[Default Applications]\napplication/x-cue=Korvalin.file.desktop;\n"},
      {"[Default Applications]\r\ntext/plain=a;\r\napplication/x-cue = other.desktop;b.desktop;\r\n# end\r\n",
       "[Default Applications]\r\ntext/plain=a;\r\napplication/x-cue=Korvalin.file.desktop;\r\n# end\r\n"},
      {"[Default Applications]\napplication/x-cue=a.desktop\n[Default Applications]\napplication/x-cue=b.desktop\n",
       "[Default Applications]\napplication/x-cue=Korvalin.file.desktop;\n[Default Applications]\n"
       "application/x-cue=Korvalin.file.desktop;\n"},
      {"[Removed Associations]\napplication/x-cue=x.desktop\n",
       "[Removed Associations]\napplication/x-cue=x.desktop\n\n[Default Applications]\n"
       "application/x-cue=Korvalin.file.desktop;\n"},
      {"text/plain=stray\n", "text/plain=stray\n\n[Default Applications]\napplication/x-cue=Korvalin.file.desktop;\n"},
      // A last line ending in a lone CR: the CR is its line end, completed, never a new meaning.
      {"[Default Applications]\r", "[Default Applications]\r\napplication/x-cue=Korvalin.file.desktop;\n"},
      {"a=b\r", "a=b\r\n\n[Default Applications]\napplication/x-cue=Korvalin.file.desktop;\n"},
      {"[Default Applications]\ntext/plain=a\n[X]=\r", "[Default Applications]\ntext/plain=a\n[X]=\r\n"
                                                       "application/x-cue=Korvalin.file.desktop;\n"},
      {"[Default Applications]\ntext/plain=a\n[Other]\r", "[Default Applications]\ntext/plain=a\n"
                                                           "application/x-cue=Korvalin.file.desktop;\n[Other]\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    const std::string after = WithDefaultApplication(c.before, kMime, kId);
    EXPECT_EQ(after, c.after);
    // Reading the result back ties the writer to the reader: the list holds the new id alone, so
    // former applications such as b.desktop are gone from the line.
    EXPECT_EQ(DefaultApplicationsOf(after, kMime), std::vector<std::string>{kId});
    EXPECT_EQ(WithDefaultApplication(after, kMime, kId), after);  // a second run changes nothing
  }
}

// A blank is written as \s just at the start or end of the text, where a reader that trims values
// would lose it; blanks inside stay plain. Each row is checked in both directions, so escaping and
// then unescaping must give the first text again.
TEST(FreedesktopTextTest, DesktopStringEscapes) {
  struct Case {
    const char* plain;
    const char* escaped;
  };
  const Case cases[] = {
      {"/usr/bin/korvalin", "/usr/bin/korvalin"},
      {"/a b/c", "/a b/c"},
      {" /lead and trail ", "\\s/lead and trail\\s"},
      {"back\\slash", "back\\\\slash"},
      {"line\nbreak\ttab\rcr", "line\\nbreak\\ttab\\rcr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(EscapeDesktopString(c.plain), c.escaped);
    EXPECT_EQ(UnescapeDesktopString(c.escaped), c.plain);
  }
  // An unknown escape loses its backslash, so \q gives q. A backslash at the very end has nothing
  // to escape and stays.
  EXPECT_EQ(UnescapeDesktopString("odd\\q end\\"), "oddq end\\");
}

// Arguments are quoted even when they hold no blank. Within the quotes a double quote, backquote,
// dollar sign and backslash get a backslash, and a percent sign is doubled, since %f alone would
// stand for a file name in an Exec line. The apostrophe needs nothing. The escapes of desktop
// strings are a separate step not applied here: one backslash becomes two, not four.
TEST(FreedesktopTextTest, ExecArgumentQuoting) {
  struct Case {
    const char* argument;
    const char* quoted;
  };
  const Case cases[] = {
      {"/usr/bin/korvalin", "\"/usr/bin/korvalin\""},
      {"/my programs/kor valin", "\"/my programs/kor valin\""},
      {"/a \"b\"/c", "\"/a \\\"b\\\"/c\""},
      {"/$HOME/`x`/c\\d", "\"/\\$HOME/\\`x\\`/c\\\\d\""},
      {"/100%/%f", "\"/100%%/%%f\""},
      {"/it's", "\"/it's\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(QuoteExecArgument(c.argument), c.quoted);
  }
}

}  // namespace
