/*
 * Holds the shared program values, turns version numbers into text and compares them, and installs
 * the host services during static initialisation. AppStartup fills the command line and loads the
 * masks; AppShutdown saves the masks before it empties them.
 */
#include "app/program/AppValues.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "app/config/FileMasks.h"
#include "app/program/ApeLibraryWarning.h"
#include "app/program/AppExecutable.h"
#include "app/program/QtText.h"
#include "platform/Format.h"
#include "sheetwork/HostServices.h"

std::vector<std::u16string> CommandLineArgs;
std::u16string UIFontName;
int UIFontSize = 0;
FileMaskList FileMasks;

// 1548 is 0x060C, so 0, 6 and 12 give "0.6b12"; 0x06FF gives "0.6 - FINAL". Bits 24 and up are
// ignored.
std::u16string VersionToText(int version) {
  const auto packed = static_cast<uint32_t>(version);
  const unsigned major = (packed >> 16) & 0xFF;
  const unsigned minor = (packed >> 8) & 0xFF;
  const unsigned build = packed & 0xFF;
  if (build == 255) return Format(u"%u.%u - FINAL", major, minor);
  return Format(u"%u.%ub%u", major, minor, build);
}

int CompareWithOwnVersion(int version) {
  // The difference of two ints may not fit an int, hence 64 bits and the clamp.
  const int64_t difference = static_cast<int64_t>(version) - OwnVersion;
  return static_cast<int>(std::clamp<int64_t>(difference, INT_MIN, INT_MAX));
}

const std::u16string& AppTitle() {
  static const std::u16string title = u"Korvalin v" + VersionToText(OwnVersion);
  return title;
}

namespace {

// The program's side of the work on sheets and splits, installed as soon as the program
// (or a test program of its windows) starts, since every window shares this file.
class ProgramHostServices : public HostServices {
public:
  // The leading "::" picks the free function; without it the method would call itself.
  std::u16string AppTitle() override { return ::AppTitle(); }
  void WarnApeLibraryMissing(void* owner) override { ShowApeLibraryWarning(owner); }
};

ProgramHostServices programHost;
// The comma expression makes the call an initialiser. programHost stands above it and so is
// constructed first.
[[maybe_unused]] const bool programHostInstalled = (SetHostServices(&programHost), true);

}  // namespace

// "/usr/bin/korvalin" gives "/usr/bin/".
std::u16string FolderOfExecutable(const std::u16string& executablePath) {
  const size_t slash = executablePath.rfind(u'/');
  if (slash == std::u16string::npos) return {};
  return executablePath.substr(0, slash + 1);
}

const std::u16string& AppDir() {
  static const std::u16string folder = FolderOfExecutable(AppExecutable());
  return folder;
}

void AppStartup(const QStringList& arguments) {
  CommandLineArgs.clear();
  for (const QString& argument : arguments) CommandLineArgs.push_back(FromQString(argument));
  // The result is unused; the call fixes the folder at start-up.
  AppDir();
  LoadFileMasks();
}

void AppShutdown() {
  // Must precede Clear, or the emptied lists would be saved.
  SaveFileMasks();
  CommandLineArgs.clear();
  FileMasks.Clear();
}
