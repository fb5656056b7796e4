// A stop request ends the detection: the file being measured (here an MP3 whose frames are
// followed by a long run of zeros, which the search for the next frame reads through) and
// the files after it keep their lengths unset. A file its reader refuses gets the reason in
// a box (a Musepack stream of another version, an APE file of a version not decoded, and
// every other refusal: another codec, tags only, too short, another format).
#include <gtest/gtest.h>

#include <vector>

#include "audio/ape/Ape_Library.h"
#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/tags/ANY_Tags.h"
#include "platform/Unicode.h"
#include "sheetwork/sheet/DetectAudioFiles.h"
#include "tests/common/ApeOldVersion.h"
#include "tests/common/FakeMessageBoxService.h"
#include "tests/common/MusepackSv8.h"
#include "tests/common/RefusedFiles.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Twenty silent MPEG-1 Layer III frames at 128 kbit/s, 44100 Hz, then zeros.
std::vector<uint8_t> FramesThenZeros(size_t zeros) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 20; ++i) {
    const size_t at = bytes.size();
    bytes.resize(at + 417, 0);
    bytes[at] = 0xFF;
    bytes[at + 1] = 0xFB;
    bytes[at + 2] = 0x90;
  }
  bytes.resize(bytes.size() + zeros, 0);
  return bytes;
}

TEST(DetectStop, AStopLeavesTheFileAndThoseAfterItUnmeasured) {
  testsupport::TempDir dir;
  testsupport::WriteBytes(dir / "a.mp3", FramesThenZeros(4 << 20));
  testsupport::WriteBytes(dir / "b.mp3", FramesThenZeros(0));
  CUE_Sheet sheet;
  sheet.AddFile(FromUtf8((dir / "a.mp3").string()), CUE_FT_Mp3);
  sheet.AddFile(FromUtf8((dir / "b.mp3").string()), CUE_FT_Mp3);

  ANY_Tags tags;
  DetectAudioFiles(sheet, tags, DetectOptions{});
  ASSERT_TRUE(sheet.GetFile(0)->Length.IsSet());
  ASSERT_TRUE(sheet.GetFile(1)->Length.IsSet());

  // The stop comes once the first file is open, while its frames are read.
  for (int f = 0; f < 2; ++f) sheet.GetFile(f)->Length.Reset();
  int asked = 0;
  DetectOptions options;
  options.StopRequested = [&asked] { return ++asked > 2; };
  DetectAudioFiles(sheet, tags, options);
  EXPECT_FALSE(sheet.GetFile(0)->Length.IsSet());
  EXPECT_FALSE(sheet.GetFile(1)->Length.IsSet());
  EXPECT_LE(asked, 6);
}

// A Musepack stream of another version is named in a box captioned with the file's name,
// and its length stays unset.
TEST(DetectRefusal, AMusepackStreamOfAnotherVersionIsNamed) {
  testsupport::TempDir dir;
  const std::vector<fs::path> files = testsupport::Sv8Files(dir.path());
  if (files.empty()) GTEST_SKIP() << "no SV8 file";
  testsupport::FakeMessageBoxService boxes;
  testsupport::ScopedMessageBoxService installed(&boxes);
  CUE_Sheet sheet;
  for (const fs::path& file : files) sheet.AddFile(FromUtf8(file.string()), CUE_FT_Wave);
  ANY_Tags tags;
  DetectAudioFiles(sheet, tags, DetectOptions{});
  const auto calls = boxes.Calls();
  ASSERT_EQ(calls.size(), files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(calls[i].caption, FromUtf8(files[i].filename().string()));
    EXPECT_EQ(calls[i].text, testsupport::Sv8Refusal);
    EXPECT_FALSE(sheet.GetFile(static_cast<int>(i))->Length.IsSet());
  }
}

// An APE file of a version our codec library reads the header of but does not decode is
// named in a box the same way.
TEST(DetectRefusal, AnApeFileOfAnUndecodedVersionIsNamed) {
  ASSERT_TRUE(LoadApeLibraryFrom(u"", FromUtf8(APECODEC_LIBRARY)));
  testsupport::TempDir dir;
  const fs::path file = dir / "old.ape";
  testsupport::WriteBytes(file, testsupport::OldLayoutApe(3820));
  testsupport::FakeMessageBoxService boxes;
  testsupport::ScopedMessageBoxService installed(&boxes);
  CUE_Sheet sheet;
  sheet.AddFile(FromUtf8(file.string()), CUE_FT_Wave);
  ANY_Tags tags;
  DetectAudioFiles(sheet, tags, DetectOptions{});
  UnloadApeLibrary();
  const auto calls = boxes.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].caption, u"old.ape");
  EXPECT_EQ(calls[0].text, testsupport::ApeVersionRefusal("3.82"));
  EXPECT_FALSE(sheet.GetFile(0)->Length.IsSet());
}

// Every refused file of the table gets its own reason in a box captioned with its name.
TEST(DetectRefusal, EveryRefusedFileIsNamedWithItsReason) {
  testsupport::TempDir dir;
  const std::vector<testsupport::RefusedFile> files = testsupport::MakeRefusedFiles(dir.path());
  testsupport::FakeMessageBoxService boxes;
  testsupport::ScopedMessageBoxService installed(&boxes);
  CUE_Sheet sheet;
  for (const testsupport::RefusedFile& file : files) sheet.AddFile(FromUtf8(file.Path.string()), CUE_FT_Wave);
  ANY_Tags tags;
  DetectAudioFiles(sheet, tags, DetectOptions{});
  const auto calls = boxes.Calls();
  ASSERT_EQ(calls.size(), files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].Path.filename().string());
    EXPECT_EQ(calls[i].caption, FromUtf8(files[i].Path.filename().string()));
    EXPECT_EQ(testsupport::U8(calls[i].text), testsupport::U8(files[i].Reason));
    EXPECT_FALSE(sheet.GetFile(static_cast<int>(i))->Length.IsSet());
  }
}

}  // namespace
