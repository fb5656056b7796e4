// The cue-sheet association in temporary freedesktop folders: every state and its
// text, registering (checked with GLib's own reader and launcher), foreign lines kept,
// an awkward program path, a folder that refuses writes, and the questions at start.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <QImage>

#include "app/association/CueAssociation.h"
#include "app/program/AppExecutable.h"
#include "language/TheLanguage.h"
#include "platform/FilePaths.h"
#include "tests/app/fakes/FakeServices.h"
#include "tests/app/fakes/ScopedXdgFolders.h"
#include "tests/app/fakes/TestLanguages.h"
#include "tests/common/ScopedEnv.h"
#include "tests/common/TestSupport.h"
#include "tests/common/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadText;
using testsupport::ScopedXdgFolders;
using testsupport::WriteText;

// This file need not exist for registering or checking. Where GLib itself is asked for the
// default, a program that exists is registered instead.
constexpr char16_t kProgram[] = u"/opt/korvalin/korvalin";

// The extra lines come last and so belong to the [Desktop Entry] group, the only one in the file.
void WriteEntry(const fs::path& applications, const std::string& id, const std::string& extra) {
  fs::create_directories(applications);
  WriteText(applications / id, "[Desktop Entry]\nType=Application\nName=Someone\nExec=someone %f\n" + extra);
}

// The value is written as given. An empty one leaves "application/x-cue=", a default that is
// present but names nothing, which differs from having no list.
void WriteDefault(const fs::path& list, const std::string& value) {
  fs::create_directories(list.parent_path());
  WriteText(list, "[Default Applications]\napplication/x-cue=" + value + "\n");
}

// A program that writes the number of its arguments, its own path and its arguments,
// one a line, into `record`.
void WriteRecordingProgram(const fs::path& program, const fs::path& record) {
  fs::create_directories(program.parent_path());
  // The shell's printf repeats its format for each argument, so every value gets its own line, and
  // the quoted "$@" keeps blanks inside an argument. Started with one sheet, the program writes
  // "1", its own path and the sheet's path.
  WriteText(program, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$0\" \"$@\" > " + testsupport::ShellQuote(record.string()) + "\n");
  // Without the execute permission the launcher could not start the script.
  fs::permissions(program, fs::perms::owner_all);
}

// A shell command with the temporary folders in its environment.
std::string WithFolders(const ScopedXdgFolders& xdg, const std::string& command, const char* desktop = "") {
  // The variables apply to this one command. The desktop is set even when it is empty, so that the
  // desktop of the session running the tests cannot select a list of its own.
  return "env HOME=" + testsupport::ShellQuote(xdg.Home().string()) +
         " XDG_CONFIG_HOME=" + testsupport::ShellQuote(xdg.ConfigHome().string()) +
         " XDG_CONFIG_DIRS=" + testsupport::ShellQuote(xdg.ConfigDir().string()) +
         " XDG_DATA_HOME=" + testsupport::ShellQuote(xdg.DataHome().string()) +
         " XDG_DATA_DIRS=" + testsupport::ShellQuote(xdg.DataDir().string()) +
         " XDG_CURRENT_DESKTOP=" + testsupport::ShellQuote(desktop) + " " + command;
}

// The default GLib's own reader of mimeapps.list gives the type.
std::string GioDefault(const ScopedXdgFolders& xdg, const char* desktop = "") {
  const auto result = testsupport::Run(WithFolders(xdg, "gio mime application/x-cue", desktop), true);
  const size_t at = result.output.find("Default application for");
  // No default gives an empty text, so the caller's comparison fails with a readable message.
  if (at == std::string::npos) return {};
  const size_t colon = result.output.find(": ", at);
  const size_t end = result.output.find('\n', colon);
  // Skips the colon and the blank and stops before the line's end, which leaves the bare name of
  // the desktop entry.
  return result.output.substr(colon + 2, end - colon - 2);
}

TEST(CueAssociationTest, EveryStateAndItsText) {
  struct Case {
    const char* name;
    std::string defaultValue;  // empty: no mimeapps.list at all
    std::string ourEntry;      // extra lines of our desktop entry; "-" for no entry
    int state;
    std::u16string text;
  };
  // State 0 is our program, 1 no usable default, 2 another program, 3 an older version of ours
  // elsewhere and 4 this version at another path. The path decides before the version: 1500 and
  // 2000 both give 0 when the path is the running program's. A missing or unreadable version
  // counts as old, "<= v0.5".
  const Case cases[] = {
      {"nothing", "", "-", 1, u""},
      {"our entry is gone", "Korvalin.file.desktop;", "-", 1, u""},
      {"another program", "org.example.Editor.desktop;", "-", 2, u"org.example.Editor.desktop"},
      {"empty default", "", "", 2, u"(none)"},
      {"the first installed one", "gone.desktop;installed.desktop;", "-", 2, u"installed.desktop"},
      {"old type name", "Korvalin.desktop;", "-", 3, u"<= v0.5"},
      {"older version elsewhere", "Korvalin.file.desktop;", "X-Korvalin-Version=1500\nX-Korvalin-Executable=/old/korvalin\n", 3,
       u"v0.5b220"},
      {"no version elsewhere", "Korvalin.file.desktop;", "X-Korvalin-Executable=/old/korvalin\n", 3, u"<= v0.5"},
      {"unreadable version", "Korvalin.file.desktop;", "X-Korvalin-Version=12x\nX-Korvalin-Executable=/old/korvalin\n", 3,
       u"<= v0.5"},
      {"older version here", "Korvalin.file.desktop;", "X-Korvalin-Version=1500\nX-Korvalin-Executable=/opt/korvalin/korvalin\n",
       0, u""},
      {"this version elsewhere", "Korvalin.file.desktop;", "X-Korvalin-Version=1548\nX-Korvalin-Executable=/new/place/korvalin\n",
       4, u"/new/place/korvalin"},
      {"this version, no path", "Korvalin.file.desktop;", "X-Korvalin-Version=1548\n", 4, u"(none)"},
      // Linux names are case-sensitive: another letter case is another program file.
      {"other letter case", "Korvalin.file.desktop;", "X-Korvalin-Version=1548\nX-Korvalin-Executable=/OPT/korvalin/korvalin\n", 4,
       u"/OPT/korvalin/korvalin"},
      {"this version here", "Korvalin.file.desktop;",
       "X-Korvalin-Version=1548\nX-Korvalin-Executable=  /opt/korvalin/korvalin  \n", 0, u""},
      {"a newer version here", "Korvalin.file.desktop;", "X-Korvalin-Version=2000\nX-Korvalin-Executable=/opt/korvalin/korvalin\n",
       0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New folders for each case, so no list or entry is left from the one before.
    ScopedXdgFolders xdg;
    // "nothing" and "empty default" both have an empty value. The expected state tells them apart:
    // the first (1) gets no list, the second (2) gets a list with an empty value.
    if (!c.defaultValue.empty() || c.state == 2) WriteDefault(xdg.ConfigHome() / "mimeapps.list", c.defaultValue);
    if (c.ourEntry != "-") WriteEntry(xdg.DataHome() / "applications", "Korvalin.file.desktop", c.ourEntry);
    // This program claims the type in every case, yet "nothing" must still give state 1: being
    // able to open a sheet does not make a default. It is also the entry that "the first installed
    // one" has to find after "gone.desktop".
    WriteEntry(xdg.DataDir() / "applications", "installed.desktop", "MimeType=application/x-cue;\n");
    const CueAssociationState state = CheckCueAssociation(kProgram);
    EXPECT_EQ(state.State, c.state);
    EXPECT_EQ(state.Text, c.text);
  }
}

TEST(CueAssociationTest, TheFileThatTakesPrecedenceDecides) {
  // The desktop names are in order of preference, so KDE's list must win over GNOME's.
  ScopedXdgFolders xdg("KDE:GNOME");
  // Our entry stays installed throughout, so each change of the answer below comes from the lists
  // alone. The lists pile up: every step adds a stronger one while the weaker ones remain.
  WriteEntry(xdg.DataHome() / "applications", "Korvalin.file.desktop",
             "X-Korvalin-Version=1548\nX-Korvalin-Executable=/opt/korvalin/korvalin\n");
  // The system's configuration alone.
  WriteDefault(xdg.ConfigDir() / "mimeapps.list", "Korvalin.file.desktop;");
  EXPECT_EQ(CheckCueAssociation(kProgram).State, 0);
  // The user's list comes before the system's.
  WriteDefault(xdg.ConfigHome() / "mimeapps.list", "system-editor.desktop;");
  EXPECT_EQ(CheckCueAssociation(kProgram).Text, u"system-editor.desktop");
  // The desktop's own list comes before the common one, the first desktop first.
  WriteDefault(xdg.ConfigHome() / "gnome-mimeapps.list", "gnome-editor.desktop;");
  EXPECT_EQ(CheckCueAssociation(kProgram).Text, u"gnome-editor.desktop");
  // KDE's list is written last but wins by the order of the desktop names; GNOME's is still there.
  WriteDefault(xdg.ConfigHome() / "kde-mimeapps.list", "kde-editor.desktop;");
  EXPECT_EQ(CheckCueAssociation(kProgram).Text, u"kde-editor.desktop");
}

TEST(CueAssociationTest, WithoutTheUsersFoldersTheStateIsAnError) {
  // With HOME unset there is no folder to fall back on, and a relative path does not count as a
  // folder for the configuration. "relative" comes after "config" because both set the same
  // variable and the later one holds; they are undone in reverse order.
  testsupport::ScopedEnv home("HOME", nullptr), config("XDG_CONFIG_HOME", nullptr), data("XDG_DATA_HOME", nullptr),
      relative("XDG_CONFIG_HOME", "relative/config");
  EXPECT_EQ(CheckCueAssociation(kProgram).State, -1);
  // Registering must fail as well, not write to some folder below the current one.
  EXPECT_FALSE(RegisterCueAssociation(kProgram));
}

TEST(CueAssociationTest, RegisterThenCheckGivesAssociated) {
  ScopedXdgFolders xdg;
  ASSERT_TRUE(RegisterCueAssociation(kProgram));
  EXPECT_EQ(CheckCueAssociation(kProgram).State, 0);
  // The same registration seen from another program file: right version, other path.
  EXPECT_EQ(CheckCueAssociation(u"/elsewhere/korvalin").State, 4);
  const std::string entry = ReadText(xdg.DataHome() / "applications" / "Korvalin.file.desktop");
  // The searched texts begin with a line break so that they match only at the start of a line. The
  // path is quoted inside Exec, and %f, which the launcher replaces with the sheet, stays outside
  // the quotes.
  EXPECT_NE(entry.find("\nExec=\"/opt/korvalin/korvalin\" %f\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nMimeType=application/x-cue;\n"), std::string::npos);
  EXPECT_NE(entry.find("\nX-Korvalin-Executable=/opt/korvalin/korvalin\n"), std::string::npos);
  EXPECT_NE(entry.find("\nX-Korvalin-Version=1548\n"), std::string::npos);
  // Comparing the whole file shows that a new list holds this group and this line and nothing
  // else.
  EXPECT_EQ(ReadText(xdg.ConfigHome() / "mimeapps.list"), "[Default Applications]\napplication/x-cue=Korvalin.file.desktop;\n");

  // The running program by default: its own file, never argument 0.
  ASSERT_TRUE(RegisterCueAssociation());
  EXPECT_EQ(CheckCueAssociation().State, 0);
  // The second registration replaced the first, so the earlier path now counts as another place.
  EXPECT_EQ(CheckCueAssociation(kProgram).State, 4);
  EXPECT_EQ(CheckCueAssociation(kProgram).Text, AppExecutable());
  // The entry needs an absolute path, because a launcher may start it from any folder.
  ASSERT_EQ(AppExecutable().front(), u'/');

  // Asked for only here, so that the checks above do not depend on the tool.
  REQUIRE_TOOL("gio");
  EXPECT_EQ(GioDefault(xdg), "Korvalin.file.desktop");
}

TEST(CueAssociationTest, ForeignLinesSurviveInEveryListThatCounts) {
  ScopedXdgFolders xdg("KDE:GNOME");
  // The other program is really installed, so it would remain the default if one of the lists were
  // missed.
  WriteEntry(xdg.DataHome() / "applications", "org.example.Editor.desktop", "MimeType=application/x-cue;text/plain;\n");
  // The type stands in two groups with the same value. Only the line under [Default Applications]
  // may change; the comment, the blank line and the other types must stay as they are.
  const std::string common =
      "# my associations\n"
      "[Added Associations]\n"
      "application/x-cue=org.example.Editor.desktop;\n"
      "\n"
      "[Default Applications]\n"
      "text/plain=org.example.Editor.desktop;\n"
      "application/x-cue=org.example.Editor.desktop;\n"
      "image/png=viewer.desktop;\n";
  // This list has Windows line endings, which the changed line must keep too.
  const std::string kde = "[Default Applications]\r\napplication/x-cue=org.example.Editor.desktop;\r\n";
  fs::create_directories(xdg.ConfigHome());
  WriteText(xdg.ConfigHome() / "mimeapps.list", common);
  WriteText(xdg.ConfigHome() / "kde-mimeapps.list", kde);
  // An unusual mode, so that a file written anew with default permissions would be noticed below.
  chmod((xdg.ConfigHome() / "kde-mimeapps.list").c_str(), 0640);

  // GLib only takes an entry whose program exists.
  const fs::path program = xdg.folder() / "bin" / "korvalin";
  WriteRecordingProgram(program, xdg.folder() / "arguments.txt");
  ASSERT_TRUE(RegisterCueAssociation(FromFsPath(program)));
  std::string expected = common;
  // The line occurs twice in the list. Including the start of the "image" line picks the second,
  // as a blank line follows the first.
  const std::string foreign = "application/x-cue=org.example.Editor.desktop;\nimage";
  expected.replace(expected.find(foreign), foreign.size(), "application/x-cue=Korvalin.file.desktop;\nimage");
  EXPECT_EQ(ReadText(xdg.ConfigHome() / "mimeapps.list"), expected);
  EXPECT_EQ(ReadText(xdg.ConfigHome() / "kde-mimeapps.list"),
            "[Default Applications]\r\napplication/x-cue=Korvalin.file.desktop;\r\n");
  struct stat st {};
  ASSERT_EQ(stat((xdg.ConfigHome() / "kde-mimeapps.list").c_str(), &st), 0);
  // The mask drops the file-type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_FALSE(fs::exists(xdg.ConfigHome() / "gnome-mimeapps.list"));  // a list that is not there overrides nothing
  EXPECT_EQ(CheckCueAssociation(FromFsPath(program)).State, 0);
  // No temporary file may be left beside the lists.
  for (const auto& entry : fs::directory_iterator(xdg.ConfigHome())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }

  REQUIRE_TOOL("gio");
  // Under KDE its own list is read first, without a desktop only the common one. Had only one of
  // them been changed, one of these two answers would still be the other program.
  EXPECT_EQ(GioDefault(xdg, "KDE"), "Korvalin.file.desktop");
  EXPECT_EQ(GioDefault(xdg, ""), "Korvalin.file.desktop");
}

TEST(CueAssociationTest, ALinkedListStaysALink) {
  ScopedXdgFolders xdg;
  const fs::path dotfiles = xdg.folder() / "dotfiles";
  fs::create_directories(dotfiles);
  fs::create_directories(xdg.ConfigHome());
  WriteText(dotfiles / "mimeapps.list", "[Default Applications]\ntext/plain=a.desktop;\n");
  // The list is a link to a file kept elsewhere, as with settings held in a folder of their own.
  fs::create_symlink(dotfiles / "mimeapps.list", xdg.ConfigHome() / "mimeapps.list");
  ASSERT_TRUE(RegisterCueAssociation(kProgram));
  // Renaming a new file over the link would replace the link and leave its target unchanged, so
  // both the link and the target's text are checked.
  EXPECT_TRUE(fs::is_symlink(xdg.ConfigHome() / "mimeapps.list"));
  EXPECT_EQ(ReadText(dotfiles / "mimeapps.list"),
            "[Default Applications]\ntext/plain=a.desktop;\napplication/x-cue=Korvalin.file.desktop;\n");
}

TEST(CueAssociationTest, AnAwkwardProgramPathIsOneArgument) {
  // Stands first because the whole test depends on the launcher.
  REQUIRE_TOOL("gio");
  // Started by GLib's own launcher, the program must see its own path and the sheet's
  // as one argument each, whatever they hold.
  const char* const folders[] = {
      "my \"odd\" $HOME 'dir' back\\slash `tick` (x) & ;",
      "100% sure %f %%",
  };
  for (const char* name : folders) {
    SCOPED_TRACE(name);
    ScopedXdgFolders xdg;
    // The program's own name holds a blank too, besides the odd characters of its folder.
    const fs::path program = xdg.folder() / name / "kor valin";
    const fs::path record = xdg.folder() / "arguments.txt";
    WriteRecordingProgram(program, record);
    // "$1" would be replaced by a shell and "%" has a meaning in Exec lines; both must reach the
    // program unchanged.
    const fs::path sheet = xdg.folder() / "my sheet $1 100%.cue";
    WriteText(sheet, "FILE \"a.wav\" WAVE\n");

    ASSERT_TRUE(RegisterCueAssociation(FromFsPath(program)));
    EXPECT_EQ(CheckCueAssociation(FromFsPath(program)).State, 0);
    const fs::path entry = xdg.DataHome() / "applications" / "Korvalin.file.desktop";
    // The quoting here only protects the two paths from the shell that runs this command. What is
    // tested is the quoting inside the desktop entry, which the launcher reads by itself.
    const auto launched = testsupport::Run(
        WithFolders(xdg, "gio launch " + testsupport::ShellQuote(entry.string()) + " " + testsupport::ShellQuote(sheet.string())),
        true);
    EXPECT_EQ(launched.exitCode, 0) << launched.output;
    // The leading 1 is the argument count; a sheet path split at its blanks would give a higher
    // number.
    const std::string expected = "1\n" + program.string() + "\n" + sheet.string() + "\n";
    // The launcher may return before the program has written its record, so this waits up to 500 *
    // 10 ms = 5 seconds. It compares the content because the file exists before it is complete.
    for (int i = 0; i < 500 && (!fs::exists(record) || ReadText(record) != expected); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Checked again after the loop, so that a timeout reports what was written.
    EXPECT_EQ(ReadText(record), expected);
    EXPECT_EQ(GioDefault(xdg), "Korvalin.file.desktop");
  }
}

// The entry names its icon, and the user's hicolor theme holds it in every size as a
// picture of that size.
void ExpectIconWhereTheEntrySays(const ScopedXdgFolders& xdg, const std::string& entry) {
  const size_t at = entry.find("\nIcon=");
  ASSERT_NE(at, std::string::npos) << entry;
  // Starts one character on, because the match itself begins with a line break that would
  // otherwise be found as the end.
  const size_t end = entry.find('\n', at + 1);
  // "\nIcon=" has six characters, so the name starts at at + 6 and the rest of the line is its
  // length.
  const std::string name = entry.substr(at + 6, end - at - 6);
  EXPECT_EQ(name, "korvalin");
  const fs::path theme = xdg.DataHome() / "icons" / "hicolor";
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const fs::path picture = theme / folder / "apps" / (name + ".png");
    const QImage image(QString::fromStdString(picture.string()));
    // A missing or unreadable picture gives a QImage of size 0 x 0, so this also checks that the
    // file exists.
    EXPECT_EQ(image.size(), QSize(size, size)) << picture;
  }
  EXPECT_NE(ReadText(theme / "scalable" / "apps" / (name + ".svg")).find("<svg"), std::string::npos);
}

TEST(CueAssociationTest, TheDesktopEntryIsValid) {
  REQUIRE_TOOL("desktop-file-validate");
  // A plain path, one with quotes, "$", "%" and a backslash at its very end, and one with blanks
  // at both ends.
  for (const char16_t* program : {kProgram, u"/my \"odd\" $HOME/100% sure %f/kor valin\\", u" /lead/and trail "}) {
    ScopedXdgFolders xdg;
    ASSERT_TRUE(RegisterCueAssociation(program));
    const fs::path entry = xdg.DataHome() / "applications" / "Korvalin.file.desktop";
    const auto checked = testsupport::Run("desktop-file-validate " + testsupport::ShellQuote(entry.string()), true);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    // The validator can print warnings and still exit with 0, so its output must be empty as well.
    EXPECT_EQ(checked.output, "");
    // The path must read back exactly. This matters most for the last one, since plain blanks
    // around the stored value are ignored.
    EXPECT_EQ(CheckCueAssociation(program).State, 0);
    ExpectIconWhereTheEntrySays(xdg, ReadText(entry));
  }
}

TEST(CueAssociationTest, AFolderThatRefusesWritesGivesTheErrorMessage) {
  ScopedXdgFolders xdg;
  testsupport::ScopedTestLanguages languages;
  const fs::path applications = xdg.DataHome() / "applications";
  fs::create_directories(applications);
  // The configuration folder stays writable for the unprivileged user and only the applications
  // folder is closed. A missing list at the end therefore means that registering stopped at the
  // entry, not that the list could not be written.
  testsupport::GiveToUnprivileged(xdg.ConfigHome());
  testsupport::MakeReadOnly(applications);
  // Root would ignore the folder's permissions, so the attempt runs without privileges. The
  // function reports by number: 1 registering succeeded, 2 wrong number or type of boxes, 3 wrong
  // text.
  const int result = testsupport::RunUnprivileged([] {
    testsupport::FakeMessageBoxService boxes;
    testsupport::ScopedMessageBoxService installed(&boxes);
    const bool registered = RegisterCueAssociation(kProgram);
    ShowCueRegisterResult(nullptr, registered);
    const auto calls = boxes.Calls();
    if (registered) return 1;
    if (calls.size() != 1 || calls[0].type != 16) return 2;
    if (calls[0].text != u".CUE files association with Korvalin software completed with errors.") return 3;
    return 0;
  });
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(fs::exists(xdg.ConfigHome() / "mimeapps.list"));  // stopped at the first failure
}

TEST(CueAssociationTest, QuestionsByState) {
  ScopedXdgFolders xdg;
  testsupport::ScopedTestLanguages languages;
  testsupport::ScopedFakeMessageBoxes boxes;
  struct Case {
    CueAssociationState state;
    int type;
    std::u16string text;
  };
  // States 1 and 2 share one box type, 3 and 4 the other. Only the question about another program
  // carries no recommendation.
  const Case cases[] = {
      {{1, u""}, 68, u".CUE extension is not associated with any program.\n\nDo you want associate it with Korvalin now?\n\n(recommended: Yes)"},
      {{2, u"org.example.Editor.desktop"}, 68,
       u".CUE extension is currently associated with program \"org.example.Editor.desktop\".\n\nDo you want associate it with Korvalin now?"},
      {{3, u"v0.5b220"}, 52,
       u".CUE extension is currently associated with an older version of Korvalin: the v0.5b220.\n\nDo you want associate it with "
       u"this version of Korvalin?\n\n(recommended: Yes)"},
      {{4, u"/new/place/korvalin"}, 52,
       u".CUE extension is correctly associated with Korvalin, but the .exe is located at:\n\n\"/new/place/korvalin\".\n\nDo you "
       u"want associate .CUE files with actual running .exe?\n\n(recommended: Yes)"},
  };
  // Only the address matters: the box must be given exactly this owner.
  int owner = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state.State);
    // The fake keeps the calls of all rounds, so each round counts from where the last one ended.
    const size_t before = boxes.fake().Count();
    // Queued before the question, because the box is answered during the call.
    boxes.fake().QueueAnswer(MB_ANSWER_NO);
    AskCueAssociation(&owner, c.state);
    const auto calls = boxes.fake().Calls();
    ASSERT_EQ(calls.size(), before + 1);  // No: nothing more
    EXPECT_EQ(calls.back().type, c.type);
    EXPECT_EQ(calls.back().text, c.text);
    EXPECT_EQ(calls.back().caption, u"Korvalin v0.6b12");
    EXPECT_EQ(calls.back().owner, &owner);
  }
  EXPECT_EQ(CheckCueAssociation().State, 1);  // nothing was registered

  // Yes registers the running program and says so.
  boxes.fake().QueueAnswer(MB_ANSWER_YES);
  // The state is passed in by hand; the function asks about what it is given.
  AskCueAssociation(&owner, {1, u""});
  auto calls = boxes.fake().Calls();
  EXPECT_EQ(calls.back().type, 64);
  EXPECT_EQ(calls.back().text, u".CUE files association with Korvalin software completed successfully!");
  EXPECT_EQ(CheckCueAssociation().State, 0);

  // Associated: no question; no access: only the error.
  const size_t before = boxes.fake().Count();
  // No answer is queued for this call or the next, as neither asks anything.
  AskCueAssociation(&owner, {0, u""});
  EXPECT_EQ(boxes.fake().Count(), before);
  AskCueAssociation(&owner, {-1, u""});
  calls = boxes.fake().Calls();
  ASSERT_EQ(calls.size(), before + 1);
  EXPECT_EQ(calls.back().type, 16);
  EXPECT_EQ(calls.back().text, u"Korvalin encountered an error accessing the system registry");
}

}  // namespace
