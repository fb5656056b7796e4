/*
 * Builds the surroundings in which the main window tests run: desktop folders redirected to a
 * temporary folder through environment variables, settings that mark the build as seen and name no
 * update host, and a small sheet with a matching silent wave file. The constructor must finish
 * before a window is started, as the window is meant to find these folders and settings. Opening
 * the sheet writes the sound file first, then the sheet, and waits until the window may be closed
 * again. The destructor puts the environment back as it was.
 */
#include "tests/app/main/MainWindowFixture.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QTest>

#include "app/config/TCfg.h"
#include "app/settings/TMyRegistry.h"
#include "tests/app/fakes/EventLoop.h"
#include "platform/FilePaths.h"

namespace testsupport {

// Track 2 has a gap of two seconds, from INDEX 00 at 10 s to INDEX 01 at 12 s. The last track
// starts at 20 s, so the sound file must be longer than that; OpenThreeTracks() makes it 30 s.
const char* const ThreeTrackSheet =
    "PERFORMER \"Disc Artist\"\r\n"
    "TITLE \"Rock & Roll\"\r\n"
    "FILE \"album.wav\" WAVE\r\n"
    "  TRACK 01 AUDIO\r\n"
    "    TITLE \"One\"\r\n"
    "    PERFORMER \"A & B\"\r\n"
    "    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n"
    "    TITLE \"Two\"\r\n"
    "    PERFORMER \"C\"\r\n"
    "    INDEX 00 00:10:00\r\n"
    "    INDEX 01 00:12:00\r\n"
    "  TRACK 03 AUDIO\r\n"
    "    TITLE \"Three\"\r\n"
    "    PERFORMER \"D\"\r\n"
    "    INDEX 01 00:20:00\r\n";

MainWindowFixture::MainWindowFixture() {
  // The desktop's folders (language files, the .cue association) stay in the test's folder.
  const std::pair<const char*, const char*> folders[] = {
      {"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_DIRS", "usr-share"}, {"XDG_CONFIG_DIRS", "etc-xdg"}};
  for (const auto& [name, sub] : folders) {
    const char* old = std::getenv(name);
    // The value is copied into a string before setenv() below, which may make the pointer from
    // getenv() invalid. An unset variable is kept as an empty optional, apart from one set to an
    // empty text.
    savedEnvironment_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    std::filesystem::create_directories(dir_ / sub);
    setenv(name, (dir_ / sub).c_str(), 1);
  }
  std::filesystem::create_directories(dir_ / "program");
  // The member settings_ is constructed before this body runs, so what is stored here and below
  // goes to the test's own settings.
  MarkBuildAsSeen();
  // No test reaches out to the program's web site: a test that checks for updates names
  // its own local server.
  if (const auto store = OpenSettingsKey(u"Web")) store->TryWriteString(u"UpdateHost", u"");
}

MainWindowFixture::~MainWindowFixture() {
  for (const auto& [name, value] : savedEnvironment_) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      // A variable that was not set before is removed again, since an empty value is not the same
      // as none.
      unsetenv(name.c_str());
    }
  }
}

std::unique_ptr<TMain> MainWindowFixture::Start(const QStringList& arguments) {
  return std::make_unique<TMain>(arguments, dir_.u16("program/"));
}

std::unique_ptr<TMain> MainWindowFixture::ShownWithSheet() {
  auto window = Start();
  window->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  OpenThreeTracks(*window);
  return window;
}

std::u16string MainWindowFixture::WriteFile(const std::string& name, const std::string& text) {
  WriteText(dir_ / name, text);
  return dir_.u16(name);
}

void WriteSilentWave(const std::filesystem::path& path, int seconds) {
  // 8000 Hz, one channel, 8 bits: small, and enough for the detection to measure.
  const uint32_t size = static_cast<uint32_t>(seconds) * 8000;
  std::vector<uint8_t> bytes;
  // Writes the low byte first, as RIFF demands: 8000 (0x1F40) in four bytes becomes 40 1F 00 00.
  const auto put = [&bytes](uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  for (char c : std::string("RIFF")) bytes.push_back(static_cast<uint8_t>(c));
  // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus the samples,
  // so 240036 for 30 seconds.
  put(36 + size, 4);
  for (char c : std::string("WAVEfmt ")) bytes.push_back(static_cast<uint8_t>(c));
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(8000, 4);
  // Bytes per second: 8000 samples of one channel and one byte each, hence the same number as the
  // rate before it.
  put(8000, 4);
  put(1, 2);
  put(8, 2);
  for (char c : std::string("data")) bytes.push_back(static_cast<uint8_t>(c));
  put(size, 4);
  // Samples of 8 bits are unsigned in a WAVE file, so silence is the middle value 0x80; zeros
  // would be the lowest level.
  bytes.resize(bytes.size() + size, 0x80);
  WriteBytes(path, bytes);
}

std::u16string MainWindowFixture::OpenThreeTracks(TMain& window) {
  // Written before the sheet is opened, because the sheet refers to album.wav and the detection
  // measures it.
  WriteSilentWave(dir_ / "album.wav", 30);
  const std::u16string path = WriteFile("album.cue", ThreeTrackSheet);
  window.OpenSheet(path, 1252, TE_Detect);
  // The detection that follows may run on a worker: the grid is filled at its end.
  EXPECT_TRUE(WaitUntil([&] { return window.CanClose; }));
  return path;
}

// Called for what it stores; the answer itself is not needed.
void MarkBuildAsSeen() { TCfg::IsFirstRunOfBuild(); }

}  // namespace testsupport
