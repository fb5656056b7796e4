// APE_Reader on our codec library: the report, the APE tag through our own byte file, and
// Scan as the library's verification with its progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "audio/AudioSplitterFactory.h"
#include "audio/ape/APE_Reader.h"
#include "audio/ape/Ape_Library.h"
#include "baselib/text/TextLine.h"
#include "tests/audio/SplitSheet.h"
#include "tests/audio/ape/ApeTestSupport.h"
#include "tests/common/ApeOldVersion.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::U16;

// Each test loads our library in SetUp and unloads it in TearDown, so a test may unload it early,
// as the one on failing opens does.
class ApeReader : public ::testing::Test {
protected:
  void SetUp() override {
    REQUIRE_APE_TOOLS();
    // A fatal failure in SetUp keeps the test body from running, so the bodies can use the
    // library's functions without checking for them.
    ASSERT_TRUE(apetest::LoadOurLibrary());
  }
  void TearDown() override { UnloadApeLibrary(); }

  // The library must be loaded before this is called. It only makes the splitter for the path's
  // extension; the caller still has to Open a file. EXPECT is used because ASSERT cannot stand in
  // a function that returns a value.
  static std::unique_ptr<Audio_Splitter> Splitter(const fs::path& file) {
    bool available = false;
    auto splitter = CreateSplitter(U16(file.string()), FileIO_PosixBuffered, FileIO_PosixBuffered, &available);
    EXPECT_TRUE(available);
    return splitter;
  }

  // PrintInfo returns the damage verdict, handed out through the reference so that the lines can
  // be the result. With checkErrors set, the report also runs the verification, and its verdict is
  // kept for later calls.
  static std::vector<std::string> Report(Audio_Reader& reader, bool checkErrors, bool& damaged) {
    TextLine out;
    damaged = reader.PrintInfo(&out, checkErrors);
    std::vector<std::string> lines;
    for (int i = 0; i < out.Count(); ++i) lines.push_back(testsupport::U8(out.Lines[i]));
    return lines;
  }

  // A report row: the label filled with dots to 30 characters.
  static std::string Row(const std::string& label, const std::string& value) {
    // "Sample rate" has 11 characters and so gets 19 dots. A label may have 30 at most: the
    // subtraction is unsigned, and a longer one would wrap to a huge count.
    return "[*] " + label + std::string(30 - label.size(), '.') + " " + value;
  }

  // Compares whole lines, so a wrong number of dots or a missing unit fails as well as a wrong
  // value.
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(ApeReader, ReportNamesTheLevelAndTheStream) {
  struct Case {
    const char* Name;
    const char* Level;
    int Bits, BytesPerBlock, Channels;
  };
  // Bytes per block are the bytes of one sample times the channels: 24 bits in stereo give 3 * 2 =
  // 6, 8 bits in mono give 1.
  for (const Case c : {Case{"s24_stereo_c4000", "Extra high", 24, 6, 2}, Case{"u8_mono_c3000", "High", 8, 1, 1},
                       Case{"s16_stereo_c1000", "Fast", 16, 4, 2}, Case{"s24_mono_c5000", "Insane", 24, 3, 1}}) {
    SCOPED_TRACE(c.Name);
    const apetest::ApeFixture& f = apetest::Fixture(c.Name);
    auto splitter = Splitter(f.Ape);
    ASSERT_NE(splitter, nullptr);
    ASSERT_TRUE(splitter->Open(U16(f.Ape.string())));
    // The duration is in milliseconds: 44100 blocks at 44100 Hz make 1000.0.
    EXPECT_DOUBLE_EQ(splitter->GetDuration(), f.ProbedBlocks * 1000.0 / 44100);
    bool damaged = true;
    const auto lines = Report(*splitter, true, damaged);
    EXPECT_FALSE(damaged);
    // The heading comes first only for an intact file; a damaged one has its checksum line in
    // front, as the Scan test checks.
    EXPECT_EQ(lines.front(), "[---» APE FILE INFORMATIONS «---]");
    EXPECT_TRUE(Has(lines, Row("Total file size", std::to_string(fs::file_size(f.Ape)) + " byte(s)")));
    EXPECT_TRUE(Has(lines, Row("APE file version", "v3.990")));
    EXPECT_TRUE(Has(lines, Row("Compression level", c.Level)));
    EXPECT_TRUE(Has(lines, Row("Sample rate", "44100 Hz")));
    EXPECT_TRUE(Has(lines, Row("Bit per sample", std::to_string(c.Bits) + " bit")));
    EXPECT_TRUE(Has(lines, Row("Byte per block", std::to_string(c.BytesPerBlock) + " byte(s)")));
    EXPECT_TRUE(Has(lines, Row("Number of channel", std::to_string(c.Channels))));
    EXPECT_TRUE(Has(lines, Row("Number of samples", std::to_string(f.ProbedBlocks))));
    // The integer division drops the remainder: 705600 is reported as 705.
    EXPECT_TRUE(Has(lines, Row("Average bitrate", std::to_string(f.ProbedBitRate / 1000) + " Kbit/s")));
    EXPECT_TRUE(Has(lines, Row("Has APE tag", "False")));
  }
}

TEST_F(ApeReader, ApeTagWrittenByMutagenIsReadAndReported) {
  const std::string& python = testsupport::MutagenPython();
  if (python.empty()) GTEST_SKIP() << "mutagen missing";
  testsupport::TempDir dir;
  const fs::path file = dir / "tagged.ape";
  // The tag is written into the file itself, so the test works on a copy and leaves the shared
  // fixture untagged for the other tests.
  fs::copy_file(apetest::Fixture("u8_mono_c3000").Ape, file);
  const auto wrote = testsupport::Run(
      python + " -c 'import sys; from mutagen.apev2 import APEv2; t = APEv2(); t[\"Title\"] = \"Zw\\u00f6lf\"; "
               "t[\"Artist\"] = \"Ensemble\"; t[\"Year\"] = \"1999\"; t.save(sys.argv[1])' " +
      testsupport::ShellQuote(file.string()));
  ASSERT_EQ(wrote.exitCode, 0);
  auto splitter = Splitter(file);
  ASSERT_TRUE(splitter->Open(U16(file.string())));
  const ANY_Tags tags = splitter->GetTags();
  EXPECT_EQ(tags.Title, u"Zw\u00f6lf");
  EXPECT_EQ(tags.Artist, u"Ensemble");
  // The tag holds the year as text; the reader gives it as a number.
  EXPECT_EQ(tags.Year, 1999);
  bool damaged = true;
  const auto lines = Report(*splitter, true, damaged);
  EXPECT_FALSE(damaged);  // the library's data ends before the tag
  EXPECT_TRUE(Has(lines, Row("Has APE tag", "True")));
  // Positions count from 0 and the tag is the last thing in the file, so it ends at the size less
  // one: byte 999 in a file of 1000.
  EXPECT_TRUE(Has(lines, Row("Tag end position", "at byte " + std::to_string(fs::file_size(file) - 1))));
}

TEST_F(ApeReader, ScanIsTheVerificationWithItsProgress) {
  struct Case {
    const char* Name;
    bool Damaged;
  };
  for (const Case c : {Case{"s16_stereo_c2000", false}, Case{"flipped", true}, Case{"truncated", true}}) {
    SCOPED_TRACE(c.Name);
    const apetest::ApeFixture& f = apetest::Fixture(c.Name);
    auto splitter = Splitter(f.Ape);
    ASSERT_TRUE(splitter->Open(U16(f.Ape.string())));
    // The pairs come in two units: the first and the last count the file's blocks, those between
    // are the library's own, out of 100000.
    std::vector<std::pair<int64_t, int64_t>> progress;
    splitter->OnProgress = [&](int64_t position, int64_t total) { progress.emplace_back(position, total); };
    // False here is no verdict: the quick scan gives it for the damaged fixtures too.
    EXPECT_FALSE(splitter->Scan(true));  // quick: nothing verified
    EXPECT_TRUE(progress.empty());
    bool damaged = !c.Damaged;
    const auto lines = Report(*splitter, true, damaged);
    EXPECT_EQ(damaged, c.Damaged);
    EXPECT_EQ(lines.front() == "APE file has an MD5 checksum error.", c.Damaged);
    const int64_t total = f.ProbedBlocks;
    // The opening report, the closing one and at least one from the library between them; the
    // indexes used below rely on this.
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress.front(), std::make_pair(int64_t{0}, total));
    // The closing report comes for damaged files too, so a progress display reaches its end
    // whatever the verdict.
    EXPECT_EQ(progress.back(), std::make_pair(total, total));
    EXPECT_EQ(progress[1].second, 100000);  // the library's thousandths of a percent
    // Only an intact file is certain to be walked to the library's full 100000; the check is left
    // out for the damaged ones.
    if (!c.Damaged) {
      EXPECT_EQ(progress[progress.size() - 2], std::make_pair(int64_t{100000}, int64_t{100000}));
    }
    // Verified once: a second report does not verify again.
    progress.clear();
    EXPECT_EQ(splitter->Scan(false), c.Damaged);
    EXPECT_TRUE(progress.empty());
  }
}

TEST_F(ApeReader, OpenFailsWithoutTheLibraryAndOnOtherFiles) {
  const apetest::ApeFixture& f = apetest::Fixture("u8_mono_c3000");
  testsupport::TempDir dir;
  testsupport::WriteText(dir / "text.ape", std::string(2000, 't'));
  // Made from the path of a good file; Open is then given other paths, so the failures come from
  // those files and not from making the splitter.
  auto splitter = Splitter(f.Ape);
  ASSERT_NE(splitter, nullptr);
  EXPECT_FALSE(splitter->Open(dir.u16("text.ape")));
  EXPECT_FALSE(splitter->Open(dir.u16("missing.ape")));
  // With no file open, a full scan reports damage instead of passing.
  EXPECT_TRUE(splitter->Scan(false));
  // The splitter was made while the library was loaded, so Open itself has to notice that it is
  // gone, even for a good file.
  UnloadApeLibrary();
  EXPECT_FALSE(splitter->Open(U16(f.Ape.string())));
  EXPECT_DOUBLE_EQ(splitter->GetDuration(), 0.0);
}

TEST_F(ApeReader, AStopDuringTheVerificationOfMinutesEndsItAtOnceAndMarksNothing) {
  // Four minutes, made by our encoder at Fast.
  testsupport::TempDir dir;
  const fs::path pcm = dir.path() / "long.raw", ape = dir.path() / "long.ape";
  testsupport::Run("sox -R -n -r 8000 -b 16 -c 1 -e signed -L -t raw " + testsupport::ShellQuote(pcm.string()) +
                   " synth 240 sine 300 pinknoise vol 0.5");
  std::vector<uint8_t> data = testsupport::ReadBytes(pcm);
  // 240 s * 8000 Hz * 2 bytes = 3840000 bytes; this also catches a sox run that failed or wrote
  // another format.
  ASSERT_EQ(data.size(), 240u * 8000 * 2);
  const ApeLibraryFunctions& lib = ApeLibrary();
  uint8_t format[64] = {};
  ASSERT_EQ(lib.FillWaveFormatEx(format, 8000, 16, 1), 0);
  APE_COMPRESS_HANDLE e = lib.c_APECompress_Create(nullptr);
  ASSERT_EQ(lib.c_APECompress_Start(e, ape.c_str(), format, static_cast<int>(data.size()), 1000, nullptr, -1), 0);
  ASSERT_EQ(lib.c_APECompress_AddData(e, data.data(), static_cast<int>(data.size())), 0);
  // Finish has to come before Destroy, and both before the splitter opens the file, so that it
  // reads a completed one.
  ASSERT_EQ(lib.c_APECompress_Finish(e, nullptr, 0, 0), 0);
  lib.c_APECompress_Destroy(e);

  auto splitter = Splitter(ape);
  ASSERT_TRUE(splitter->Open(U16(ape.string())));
  std::vector<int64_t> progress;
  splitter->OnProgress = [&](int64_t position, int64_t) { progress.push_back(position); };
  // The stop comes with the library's second report, two runs of blocks into the walk.
  splitter->OnStopRequest = [&] { return progress.size() >= 3; };
  EXPECT_FALSE(splitter->Scan(false));  // stopped: not damaged
  ASSERT_EQ(progress.size(), 3u);       // nothing reported after the stop
  EXPECT_LT(progress.back(), 1000);     // below 1 % of the file
  // Asked again without a stop, the file is verified whole.
  splitter->OnStopRequest = nullptr;
  progress.clear();
  // The stopped run must not have been kept as a verdict; if it were, this call would return at
  // once and progress would stay empty.
  EXPECT_FALSE(splitter->Scan(false));
  // The closing report counts blocks again: 240 s * 8000 Hz = 1920000.
  EXPECT_EQ(progress.back(), 1920000);
}

// A file of 3.80 to 3.89 is refused at Open with the message that names its version, past
// an ID3v2 tag too, and the split's FILE row carries it; 3.90 opens.
TEST(ApeFileVersions, AnOlderVersionThanTheDecoderTakesIsNamedWhenItIsRefused) {
  // This test has no fixture, so it loads the library here and unloads it at its end. Its files
  // are built in memory and need no encoder.
  ASSERT_TRUE(apetest::LoadOurLibrary());
  testsupport::TempDir dir;
  struct Case {
    int Version;
    bool Id3v2;
    std::string Named;  // in the refusal; empty: it opens
  };
  const Case cases[] = {{3800, false, "3.80"}, {3850, true, "3.85"}, {3890, false, "3.89"}, {3900, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Version);
    const fs::path file = dir / ("v" + std::to_string(c.Version) + ".ape");
    testsupport::WriteBytes(file, testsupport::OldLayoutApe(c.Version, c.Id3v2));
    const bool refused = !c.Named.empty();
    const std::string refusal = refused ? testsupport::U8(testsupport::ApeVersionRefusal(c.Named)) : "";
    APE_Reader reader(FileIO_PosixBuffered, 131072);
    EXPECT_EQ(reader.Open(U16(file.string())), !refused);
    // Checked for the version that opens as well: there the message must be empty.
    EXPECT_EQ(testsupport::U8(reader.OpenRefusal), refusal);
    if (!refused) continue;
    // The version is named in the message only; the reader's own field stays 0 after a refusal.
    EXPECT_EQ(reader.FileVersion, 0);
    // The same file as a sheet's only FILE with one track: nothing may be written, and the single
    // report carries the reader's message word for word.
    const splitsheet::SplitOutcome outcome =
        splitsheet::SplitFiles({splitsheet::SheetFile{file, {{{1, 0}}}}}, dir / ("out" + std::to_string(c.Version)),
                               splitsheet::SplitOptions{false, FileIO_PosixBuffered, {}, {}, true, 0, {}});
    EXPECT_TRUE(outcome.Written.empty());
    ASSERT_EQ(outcome.Reports.size(), 1u);
    EXPECT_EQ(outcome.Reports[0].Status, SplitStatus::FileNotOpened);
    EXPECT_EQ(testsupport::U8(outcome.Reports[0].Detail), refusal);
  }
  UnloadApeLibrary();
}

}  // namespace
