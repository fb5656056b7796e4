// The playlist's lines are UTF-8, as the file names they stand for, so that each line
// resolves to its file whatever characters the titles hold.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Unicode.h"
#include "sheetwork/split/M3UPlaylist.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(M3UPlaylist, LinesAreUtf8PathsThatResolveToTheTracks) {
  testsupport::TempDir dir;
  const std::vector<std::string> tracks = {"01 Caf\xC3\xA9.wav", "CD2/02 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.flac",
                                           "03 \xD0\x9C\xD0\xB8\xD1\x80 \xCE\xB1.mp3"};
  M3UPlaylist playlist;
  ASSERT_TRUE(playlist.Open(FromUtf8((dir / "Disc.m3u").string())));
  for (const std::string& track : tracks) {
    fs::create_directories((dir / track).parent_path());
    testsupport::WriteText(dir / track, "audio");
    playlist.AddTrack(FromUtf8((dir / track).string()));
  }
  ASSERT_TRUE(playlist.Close());

  const std::string bytes = testsupport::ReadText(dir / "Disc.m3u");
  EXPECT_EQ(bytes, "#M3U\r\n" + tracks[0] + "\r\n" + tracks[1] + "\r\n" + tracks[2] + "\r\n");
  // iconv accepts the whole file as UTF-8, and every line names an existing file.
  EXPECT_EQ(testsupport::Run("iconv -f UTF-8 -t UTF-8 " + testsupport::ShellQuote((dir / "Disc.m3u").string()) +
                             " > /dev/null")
                .exitCode,
            0);
  std::istringstream lines(bytes);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_TRUE(fs::exists(dir / line)) << line;
  }
}

}  // namespace
