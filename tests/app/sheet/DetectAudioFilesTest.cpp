// The detection after an opening: each FILE's length, the disc tags from the first file
// that has any, the progress over the FILE entries, and what the user is told about files
// that cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sheetwork/sheet/DetectAudioFiles.h"
#include "app/program/ApeLibraryWarning.h"
#include "audio/ape/Ape_Library.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/tags/ANY_Tags.h"
#include "tests/app/fakes/FakeServices.h"
#include "tests/app/fakes/TestLanguages.h"
#include "tests/app/split/AlbumFixture.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::U16;
using testsupport::U8;

class Detection : public ::testing::Test {
 protected:
  CUE_File* Add(const fs::path& path) {
    CUE_File* file = sheet_.AddFile(U16(path.string()), CUE_FT_Wave);
    file->AddTrack(sheet_.FileCount(), CUE_TT_Audio)->AddIndex(1, 0);
    return file;
  }

  testsupport::ScopedTestLanguages languages_;
  testsupport::ScopedFakeMessageBoxes boxes_;
  testsupport::FakeUrlOpener urls_;
  testsupport::TempDir dir_;
  CUE_Sheet sheet_;
};

TEST_F(Detection, LengthsDiscTagsFromTheFirstTaggedFileAndProgress) {
  REQUIRE_TOOL("lame");
  ASSERT_TRUE(albumtest::MakeAudioFile(dir_ / "a.wav", 1.0));
  ASSERT_TRUE(albumtest::MakeAudioFile(dir_ / "b.mp3", 2.0));
  ASSERT_TRUE(albumtest::MakeAudioFile(dir_ / "c.mp3", 1.0));
  // Tags put in with mutagen, so the first file (WAVE, no tags) has none.
  if (testsupport::MutagenPython().empty()) GTEST_SKIP() << "mutagen missing";
  for (const auto& [file, title] : {std::pair{"b.mp3", "Second"}, std::pair{"c.mp3", "Third"}}) {
    const std::string script =
        "import sys; from mutagen.easyid3 import EasyID3; from mutagen.id3 import ID3\n"
        "ID3().save(sys.argv[1]); t = EasyID3(sys.argv[1]); t['title'] = sys.argv[2]; t.save(v2_version=3)";
    ASSERT_EQ(testsupport::Run(testsupport::MutagenPython() + " -c " + testsupport::ShellQuote(script) + " " +
                               testsupport::ShellQuote((dir_ / file).string()) + " " + title)
                  .exitCode,
              0);
  }
  Add(dir_ / "a.wav");
  CUE_File* missing = Add(dir_ / "missing.wav");
  Add(dir_ / "b.mp3");
  Add(dir_ / "c.mp3");

  std::vector<std::pair<int64_t, int64_t>> totals;
  int readerReports = 0;
  DetectOptions options;
  options.OnTotalProgress = [&](int64_t done, int64_t total) { totals.emplace_back(done, total); };
  options.OnReaderProgress = [&](int64_t, int64_t) { ++readerReports; };
  ANY_Tags disc;
  DetectAudioFiles(sheet_, disc, options);

  EXPECT_NEAR(static_cast<double>(sheet_.GetFile(0)->Length.GetMs()), 1000.0, 14.0);
  EXPECT_FALSE(missing->Length.IsSet());
  EXPECT_NEAR(static_cast<double>(sheet_.GetFile(2)->Length.GetMs()), 2000.0, 60.0);
  EXPECT_EQ(U8(disc.Title), "Second");
  EXPECT_EQ(totals, (std::vector<std::pair<int64_t, int64_t>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
  EXPECT_GT(readerReports, 0);
  EXPECT_EQ(boxes_.fake().Count(), 0u);
}

// A tag the tag class refuses (an unsynchronised ID3v2 tag) costs only its texts: the
// reader steps over it, the file is measured as without it, and no box comes up.
TEST_F(Detection, ATagTheTagClassRefusesIsSteppedOver) {
  REQUIRE_TOOL("lame");
  ASSERT_TRUE(albumtest::MakeAudioFile(dir_ / "plain.mp3", 1.0));
  std::vector<uint8_t> bytes = {'I', 'D', '3', 3, 0, 0x80, 0, 0, 0, 10};
  bytes.resize(bytes.size() + 10, 0);
  const std::vector<uint8_t> audio = testsupport::ReadBytes(dir_ / "plain.mp3");
  bytes.insert(bytes.end(), audio.begin(), audio.end());
  testsupport::WriteBytes(dir_ / "odd.mp3", bytes);
  CUE_File* plain = Add(dir_ / "plain.mp3");
  CUE_File* file = Add(dir_ / "odd.mp3");
  EXPECT_TRUE(DetectAudioFile(*plain, nullptr, DetectOptions{}));
  ANY_Tags tags;
  EXPECT_TRUE(DetectAudioFile(*file, &tags, DetectOptions{}));
  EXPECT_EQ(boxes_.fake().Count(), 0u);
  ASSERT_TRUE(file->Length.IsSet());
  EXPECT_EQ(file->Length.GetMs(), plain->Length.GetMs());
  EXPECT_TRUE(tags.Title.empty());
}

TEST_F(Detection, AnApeFileWithoutTheCodecLibrary) {
  if (IsApeLibraryLoaded()) GTEST_SKIP() << "the codec library is loaded here";
  testsupport::WriteText(dir_ / "disc.ape", "MAC ");
  CUE_File* file = Add(dir_ / "disc.ape");
  EXPECT_FALSE(DetectAudioFile(*file, nullptr, DetectOptions{}));
  ASSERT_EQ(boxes_.fake().Count(), 1u);
  const auto box = boxes_.fake().Calls()[0];
  EXPECT_EQ(U8(box.caption), "APE library error");
  // Our own library belongs to the program: its absence is an incomplete installation, and no
  // download page is opened.
  EXPECT_EQ(U8(box.text),
            "Could not find \"libMACDll.so\" beside the program: its installation is incomplete.\nAPE file engine "
            "was disabled.");
  EXPECT_EQ(box.type, 16);
  EXPECT_TRUE(urls_.opened.empty());
}

}  // namespace
