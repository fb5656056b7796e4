// MP3 files as other programs leave them: an unsynchronised ID3v2 tag the tag class cannot
// read is stepped over and the audio opens, reports and splits; a file shorter than its
// Info header says is damaged.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/audio/mp3/Mp3ReaderHarness.h"
#include "tests/audio/mp3/Mp3SplitHarness.h"
#include "tests/audio/mp3/Mp3TestFiles.h"
#include "tests/common/TestSupport.h"

using namespace mp3test;
using testsupport::TempDir;

namespace {

bool HasLine(const std::string& text, const std::string& line) {
  return ("\n" + text + "\n").find("\n" + line + "\n") != std::string::npos;
}

std::vector<std::string> Hashes(const std::vector<Packet>& packets) {
  std::vector<std::string> hashes;
  for (const Packet& p : packets) hashes.push_back(p.Hash);
  return hashes;
}

TEST(MP3OtherPrograms, UnsynchronisedTagIsSteppedOverAndTheAudioSplits) {
  const fs::path shared = testsupport::SharedFixtures();
  if (shared.empty()) GTEST_SKIP() << "no shared fixtures";
  REQUIRE_MP3_TOOLS();
  TempDir dir;
  const fs::path source = dir / "unsync.mp3";
  fs::copy_file(shared / "id3v23-unsync.mp3", source);

  auto reader = OpenMp3(source);
  ASSERT_TRUE(reader->IsOpen);
  EXPECT_TRUE(reader->HasID3v2);
  EXPECT_FALSE(reader->Scan(false));
  EXPECT_TRUE(reader->GetTags().Title.empty());
  const std::string report = ReportText(*reader, true);
  EXPECT_TRUE(HasLine(report, "[*] Tag stepped over, not read.... [ID3v2_Tags::Read] Unsynchronisation scheme in not "
                              "supported by ID3v2_Tags class!"))
      << report;
  EXPECT_TRUE(HasLine(report, "[*] Has ID3v2 tag................. True")) << report;

  // Two tracks of its seven frames (26 ms each; ffmpeg reads no file of fewer than three),
  // cut inside frames, with and without the gap.
  ASSERT_EQ(reader->FrameCount, 7);
  const SheetFile sheet{source, {{{1, 0}}, {{0, 5}, {1, 7}}}};
  std::vector<fs::path> files{source};
  for (const bool addGaps : {false, true}) {
    const fs::path out = dir / (addGaps ? "gaps" : "plain");
    fs::create_directories(out);
    const SplitOutcome result = SplitSheet({sheet}, out, addGaps);
    ASSERT_EQ(result.Written.size(), 2u);
    files.insert(files.end(), result.Written.begin(), result.Written.end());
  }
  const std::vector<ToolReport> tools = ProbeAll(files, {.Decode = false, .Tags = false, .Durations = false});
  const std::vector<std::string> sourceHashes = Hashes(tools[0].Packets);
  ASSERT_EQ(static_cast<int>(sourceHashes.size()), reader->FrameCount);
  // A track starts with the first frame at or after its cue time: the gap (CD frame 5,
  // 67 ms) is inside frame 2, INDEX 01 (93 ms) inside frame 3.
  for (size_t mode = 0; mode < 2; ++mode) {
    SCOPED_TRACE(mode == 1 ? "add gaps" : "no gaps");
    const std::vector<std::string> first = Hashes(tools[1 + 2 * mode].Packets);
    const std::vector<std::string> second = Hashes(tools[2 + 2 * mode].Packets);
    EXPECT_EQ(first, std::vector<std::string>(sourceHashes.begin(), sourceHashes.begin() + 3));
    EXPECT_EQ(second, std::vector<std::string>(sourceHashes.begin() + (mode == 1 ? 3 : 4), sourceHashes.end()));
  }
}

TEST(MP3OtherPrograms, FileShorterThanItsInfoHeaderIsDamaged) {
  REQUIRE_MP3_TOOLS();
  TempDir dir;
  const fs::path whole = Make(dir.path(), Kind::CbrInfo, 4.0);
  ASSERT_FALSE(whole.empty());
  auto complete = OpenMp3(whole);
  ASSERT_TRUE(complete->IsOpen);
  EXPECT_FALSE(complete->Scan(false));
  EXPECT_EQ(complete->MissingFrames, 0);

  std::vector<uint8_t> bytes = testsupport::ReadBytes(whole);
  bytes.resize(bytes.size() / 2);
  auto half = OpenBytes(dir.path(), bytes, "half.mp3");
  ASSERT_TRUE(half->IsOpen);
  EXPECT_TRUE(half->Scan(false));
  EXPECT_EQ(half->GapCount(), 0);
  EXPECT_EQ(half->MissingFrames, complete->FrameCount - half->FrameCount);
  EXPECT_EQ(half->HeaderFrameCount, complete->FrameCount);
  const std::string report = ReportText(*half, true);
  EXPECT_NE(report.find("MP3 FILE FRAME ERRORS"), std::string::npos) << report;
  EXPECT_NE(report.find("Audio ends early: the Info header counts"), std::string::npos) << report;
  EXPECT_TRUE(HasLine(report, "[*] Total frames errors........... 1")) << report;
}

}  // namespace
