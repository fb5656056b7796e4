// APE_Splitter's paths. Our library cannot encode yet, so the full path (decode, encode,
// finish, tag) runs on the synthetic stand-in library, whose "encoder" writes the PCM it
// is given; with our library every track fails cleanly at the encoder's start.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/ape/APE_Splitter.h"
#include "audio/ape/Ape_Library.h"
#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "tests/audio/ape/ApeTestSupport.h"
#include "tests/common/ScopedEnv.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScopedEnv;
using testsupport::U16;

constexpr int Rate = 44100;  // of the synthetic stream: 16-bit stereo, 441000 blocks, level 4000

std::string Synthetic() { return std::string(FAKE_MAC_DIR) + "/synthetic/libMACDll.so"; }

int Calls(const char* name) {
  void* handle = dlopen(Synthetic().c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return -1;
  auto calls = reinterpret_cast<int (*)(const char*)>(dlsym(handle, "fake_mac_calls"));
  const int count = calls ? calls(name) : -1;
  dlclose(handle);
  return count;
}

void ResetCalls() {
  void* handle = dlopen(Synthetic().c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return;
  if (auto reset = reinterpret_cast<void (*)()>(dlsym(handle, "fake_mac_reset"))) reset();
  dlclose(handle);
}

struct Outcome {
  std::vector<SplitStatus> Statuses;
  std::vector<std::string> Left;  // the files in the output folder
};

// Splits one FILE with tracks at the given seconds into dir/out/N.ape, titles "Track N".
Outcome Split(const testsupport::TempDir& dir, const fs::path& source, const std::vector<int>& startSeconds,
              APE_Splitter& splitter) {
  CUE_Sheet sheet;
  CUE_File* file = sheet.AddFile(U16(source.string()), CUE_FT_Wave);
  for (size_t i = 0; i < startSeconds.size(); ++i)
    file->AddTrack(static_cast<int>(i) + 1, CUE_TT_Audio)->AddIndex(1, startSeconds[i] * 75);
  fs::create_directories(dir / "out");
  splitter.OnTrack = [&](const CUE_Sheet&, const CUE_File&, int overall, int, std::u16string& path, ANY_Tags& tags) {
    path = U16((dir / "out" / (std::to_string(overall) + ".ape")).string());
    tags.Title = u"Track " + U16(std::to_string(overall));
    return true;
  };
  Outcome outcome;
  splitter.OnSplitReport = [&](const Audio_SplitReport& r) { outcome.Statuses.push_back(r.Status); };
  splitter.Split(sheet, false);
  for (const auto& entry : fs::directory_iterator(dir / "out")) outcome.Left.push_back(entry.path().filename().string());
  std::sort(outcome.Left.begin(), outcome.Left.end());
  EXPECT_FALSE(splitter.Input()->IsOpen);
  EXPECT_FALSE(splitter.Output()->IsOpen);
  EXPECT_EQ(splitter.Encoder, nullptr);
  return outcome;
}

// The synthetic stream's PCM of blocks [first, end): block b holds 2b and 2b + 1.
std::vector<uint8_t> SyntheticPcm(int first, int end) {
  std::vector<uint8_t> pcm;
  for (int b = first; b < end; ++b) {
    for (int c = 0; c < 2; ++c) {
      const auto v = static_cast<uint16_t>(b * 2 + c);
      pcm.push_back(static_cast<uint8_t>(v));
      pcm.push_back(static_cast<uint8_t>(v >> 8));
    }
  }
  return pcm;
}

class ApeSplitSynthetic : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(LoadApeLibraryFrom(u"", U16(Synthetic())));
    ResetCalls();
    testsupport::WriteText(dir / "src.ape", "any bytes: the stand-in reads none of them");
  }
  void TearDown() override { UnloadApeLibrary(); }

  testsupport::TempDir dir;
  APE_Splitter splitter{FileIO_PosixBuffered, APE_Splitter::BufferSize, FileIO_PosixBuffered,
                        APE_Splitter::BufferSize};
};

TEST_F(ApeSplitSynthetic, TracksAreTheirBlocksAtTheSourceLevelWithTheTagAppended) {
  const Outcome outcome = Split(dir, dir / "src.ape", {0, 1, 3}, splitter);
  EXPECT_EQ(outcome.Statuses, std::vector<SplitStatus>(3, SplitStatus::Ok));
  EXPECT_EQ(outcome.Left, (std::vector<std::string>{"0.ape", "1.ape", "2.ape"}));
  const int cuts[] = {0, Rate, 3 * Rate, 441000};
  const std::string& python = testsupport::MutagenPython();
  for (int t = 0; t < 3; ++t) {
    SCOPED_TRACE(t);
    const fs::path out = dir / "out" / (std::to_string(t) + ".ape");
    const std::vector<uint8_t> bytes = testsupport::ReadBytes(out);
    // "FAKE", the level the encoder was started with, the PCM, then the APE tag.
    std::vector<uint8_t> expected = {'F', 'A', 'K', 'E', 0xA0, 0x0F, 0, 0};
    const std::vector<uint8_t> pcm = SyntheticPcm(cuts[t], cuts[t + 1]);
    expected.insert(expected.end(), pcm.begin(), pcm.end());
    ASSERT_GT(bytes.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin()));
    if (python.empty()) continue;
    const auto title = testsupport::Run(python + " -c 'import sys; from mutagen.apev2 import APEv2; "
                                                 "print(APEv2(sys.argv[1])[\"Title\"])' " +
                                        testsupport::ShellQuote(out.string()));
    EXPECT_EQ(title.output, "Track " + std::to_string(t) + "\n");
  }
  EXPECT_EQ(Calls("Create"), 3);
  EXPECT_EQ(Calls("Finish"), 3);
  EXPECT_EQ(Calls("Destroy"), 3);
  EXPECT_EQ(Calls("Kill"), 0);
}

TEST_F(ApeSplitSynthetic, AnEncoderThatDoesNotStartIsDestroyedAndGetsNoData) {
  const ScopedEnv fails("FAKE_MAC_START_FAILS", "1");
  const Outcome outcome = Split(dir, dir / "src.ape", {0, 2}, splitter);
  EXPECT_EQ(outcome.Statuses, std::vector<SplitStatus>(2, SplitStatus::OutputFailed));
  EXPECT_TRUE(outcome.Left.empty());
  EXPECT_EQ(Calls("StartW"), 2);
  EXPECT_EQ(Calls("Destroy"), 2);
  EXPECT_EQ(Calls("AddData"), 0);
  EXPECT_EQ(Calls("Finish"), 0);
}

TEST_F(ApeSplitSynthetic, ADecodeErrorFailsOnlyItsTrackAndLeavesNoFile) {
  const ScopedEnv bad("FAKE_MAC_BAD_BLOCK", "100000");  // in the second track (1 s to 4 s)
  const Outcome outcome = Split(dir, dir / "src.ape", {0, 1, 4}, splitter);
  EXPECT_EQ(outcome.Statuses,
            (std::vector<SplitStatus>{SplitStatus::Ok, SplitStatus::InputDamaged, SplitStatus::Ok}));
  EXPECT_EQ(outcome.Left, (std::vector<std::string>{"0.ape", "2.ape"}));
  EXPECT_EQ(Calls("Kill"), 1);
  EXPECT_EQ(Calls("Destroy"), 3);
}

TEST_F(ApeSplitSynthetic, AStopMidTrackKillsTheEncoderAndRemovesThePartialFile) {
  int steps = 0;
  splitter.ProgressStep = 1;
  splitter.OnProgress = [&](int64_t, int64_t) { ++steps; };
  // The first track (2 s) takes three runs of the 32768-block buffer; the stop comes in the second.
  splitter.OnStopRequest = [&] { return steps > 5; };
  const Outcome outcome = Split(dir, dir / "src.ape", {0, 2}, splitter);
  EXPECT_TRUE(splitter.WasStopped());
  EXPECT_EQ(outcome.Statuses, (std::vector<SplitStatus>{SplitStatus::Ok, SplitStatus::Stopped}));
  EXPECT_EQ(outcome.Left, std::vector<std::string>{"0.ape"});
  EXPECT_EQ(Calls("Kill"), 1);
  EXPECT_EQ(Calls("Finish"), 1);
}

// With our library the decoder opens the source but the encoder is not built yet: every
// track fails at its start and nothing is left behind.
TEST(ApeSplitOurLibrary, EveryTrackFailsCleanlyUntilTheEncoderIsBuilt) {
  REQUIRE_APE_TOOLS();
  ASSERT_TRUE(apetest::LoadOurLibrary());
  testsupport::TempDir dir;
  APE_Splitter splitter(FileIO_PosixBuffered, APE_Splitter::BufferSize, FileIO_PosixBuffered,
                        APE_Splitter::BufferSize);
  const Outcome outcome = Split(dir, apetest::Fixture("s16_stereo_c2000").Ape, {0, 2}, splitter);
  EXPECT_EQ(outcome.Statuses, std::vector<SplitStatus>(2, SplitStatus::OutputFailed));
  EXPECT_TRUE(outcome.Left.empty());
  UnloadApeLibrary();
}

}  // namespace
