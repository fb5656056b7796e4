#pragma once
// The program-wide values every window shares, and the start-up and shutdown steps.
#include <string>
#include <vector>

#include <QStringList>

// Major in bits 16-23, minor in bits 8-15, build in bits 0-7: 0.6 build 12.
constexpr int OwnVersion = 1548;

// "0.6b12"; " - FINAL" in place of "b" and the build when the build is 255.
std::u16string VersionToText(int version);
// Positive when `version` is newer than this program.
int CompareWithOwnVersion(int version);

// "Korvalin v0.6b12": window and message-box captions, the notification-area tip.
const std::u16string& AppTitle();
// The folder of the running program with a trailing "/", from the executable itself
// (/proc/self/exe) rather than from argument 0, which the caller can set at will;
// empty when it cannot be found.
const std::u16string& AppDir();
// The folder part of an executable's path with a trailing "/"; empty when it has none.
std::u16string FolderOfExecutable(const std::u16string& executablePath);

// The command line: argument 0 is the program as started, argument 1 a file to open.
extern std::vector<std::u16string> CommandLineArgs;

// The font ApplyUIFont puts on windows, chosen in the main window; an empty name or a
// size of 0 leaves that part of the windows' fonts alone.
extern std::u16string UIFontName;
extern int UIFontSize;

// The named file masks: name and text of mask i at position i of both lists.
struct FileMaskList {
  std::vector<std::u16string> Names;
  std::vector<std::u16string> Texts;
  int Count() const { return static_cast<int>(Names.size()); }
  void Clear() {
    Names.clear();
    Texts.clear();
  }
};
extern FileMaskList FileMasks;

// Run once by the main window when it is built and when it is destroyed.
void AppStartup(const QStringList& arguments);
void AppShutdown();
