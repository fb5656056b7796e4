// APE_Splitter's paths: on the synthetic stand-in library, whose "encoder" writes the PCM it
// is given, the calls and their order; with our own library, real splits of JMAC-made and
// real-world files, checked by JMAC, ffmpeg and mutagen.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/ape/APE_Splitter.h"
#include "audio/ape/Ape_Library.h"
#include "tests/audio/ape/ApeJmacCells.h"
#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "tests/audio/ape/ApeTestSupport.h"
#include "tests/common/ScopedEnv.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScopedEnv;
using testsupport::ShellQuote;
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
  std::vector<std::u16string> Details;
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
  splitter.OnTrack = [&](const CUE_Sheet&, const CUE_File&, int overall, int, const ANY_Tags& tags) {
    Audio_TrackRequest request{U16((dir / "out" / (std::to_string(overall) + ".ape")).string()), tags};
    request.Tags.Title = u"Track " + U16(std::to_string(overall));
    return request;
  };
  Outcome outcome;
  splitter.OnSplitReport = [&](const Audio_SplitReport& r) {
    outcome.Statuses.push_back(r.Status);
    outcome.Details.push_back(r.Detail);
  };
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
    // The stand-in library counts its calls in one thread; its tracks are cut one at a time.
    splitter.TrackThreads = 1;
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

// A decoder failure that is neither a damaged frame it passes nor the file's end (the
// stand-in neither moves past its bad range nor says where it resumes). At a track's first
// block nothing of the track can be read: only that track fails and leaves no file, the
// later ones are cut. After some of the track was read, the track keeps what was read, as
// a file cut short does, and the audio after it is not trusted.
TEST_F(ApeSplitSynthetic, ADecodeErrorFailsOnlyATrackOfWhichNothingWasRead) {
  struct Case {
    const char* BadBlock;  // tracks at 0, 1 s (44100) and 4 s; the buffer takes 32768 blocks
    std::vector<SplitStatus> Statuses;
    std::vector<std::string> Left;
    std::u16string Detail;  // of track 2
    int Kills, Destroys;
  };
  const Case cases[] = {
      {"50000", {SplitStatus::Ok, SplitStatus::InputDamaged, SplitStatus::Ok}, {"0.ape", "2.ape"}, u"", 1, 3},
      // The second run of the buffer (from 76868) holds it: track 2 ends after 32768 blocks.
      {"100000",
       {SplitStatus::Ok, SplitStatus::Damaged, SplitStatus::AudioEndsEarly},
       {"0.ape", "1.ape"},
       u"audio ends early at 0.74 s",
       0,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.BadBlock);
    const ScopedEnv bad("FAKE_MAC_BAD_BLOCK", c.BadBlock);
    ResetCalls();
    fs::remove_all(dir / "out");
    const Outcome outcome = Split(dir, dir / "src.ape", {0, 1, 4}, splitter);
    EXPECT_EQ(outcome.Statuses, c.Statuses);
    ASSERT_EQ(outcome.Details.size(), 3u);
    EXPECT_EQ(testsupport::U8(outcome.Details[1]), testsupport::U8(c.Detail));
    EXPECT_EQ(outcome.Left, c.Left);
    EXPECT_EQ(Calls("Kill"), c.Kills);
    EXPECT_EQ(Calls("Destroy"), c.Destroys);
    if (c.Statuses[1] != SplitStatus::Damaged) continue;
    // "FAKE", the level, then the blocks read before the failure.
    const std::vector<uint8_t> bytes = testsupport::ReadBytes(dir / "out" / "1.ape");
    const std::vector<uint8_t> pcm = SyntheticPcm(44100, 44100 + 32768);
    ASSERT_GE(bytes.size(), 16 + pcm.size());
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), bytes.begin() + 8));
    EXPECT_EQ(std::string(bytes.begin() + 8 + static_cast<ptrdiff_t>(pcm.size()),
                          bytes.begin() + 16 + static_cast<ptrdiff_t>(pcm.size())),
              "APETAGEX");
  }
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

// A 4-track sheet over about `frames` CD frames: track 1 after a lead-in, tracks 2 and 3
// with pregaps (INDEX 00), track 4 without.
struct Sheet4 {
  // INDEX 00 (or -1) and INDEX 01 of each track, in CD frames.
  std::vector<std::pair<int, int>> Indexes;
  explicit Sheet4(int frames)
      : Indexes{{-1, 5}, {frames / 4, frames / 4 + 9}, {frames / 2, frames / 2 + 3}, {-1, frames * 3 / 4}} {}
  // The blocks [first, end) of track t, as the split cuts them.
  std::pair<int64_t, int64_t> Blocks(int t, bool addGaps, int rate, int64_t total) const {
    const auto at = [rate](int frame) { return static_cast<int64_t>(frame) * rate / 75; };
    const auto& [gap, start] = Indexes[static_cast<size_t>(t)];
    int64_t first = at(addGaps && gap >= 0 ? gap : start);
    if (addGaps && t == 0) first = 0;
    int64_t end = total;
    if (t + 1 < static_cast<int>(Indexes.size())) {
      const auto& next = Indexes[static_cast<size_t>(t) + 1];
      end = at(next.first >= 0 ? next.first : next.second);
    }
    return {first, end};
  }
};

Outcome SplitAlong(const testsupport::TempDir& dir, const fs::path& source, const Sheet4& plan, bool addGaps,
                   APE_Splitter& splitter, bool titled = true) {
  CUE_Sheet sheet;
  CUE_File* file = sheet.AddFile(U16(source.string()), CUE_FT_Wave);
  for (size_t i = 0; i < plan.Indexes.size(); ++i) {
    CUE_Track* track = file->AddTrack(static_cast<int>(i) + 1, CUE_TT_Audio);
    if (plan.Indexes[i].first >= 0) track->AddIndex(0, plan.Indexes[i].first);
    track->AddIndex(1, plan.Indexes[i].second);
  }
  fs::remove_all(dir / "out");
  fs::create_directories(dir / "out");
  splitter.OnTrack = [&](const CUE_Sheet&, const CUE_File&, int overall, int, const ANY_Tags& tags) {
    Audio_TrackRequest request{U16((dir / "out" / (std::to_string(overall) + ".ape")).string()), tags};
    if (titled) request.Tags.Title = u"Track " + U16(std::to_string(overall));
    request.Tags.WriteApe = 1;
    return request;
  };
  Outcome outcome;
  splitter.OnSplitReport = [&](const Audio_SplitReport& r) {
    outcome.Statuses.push_back(r.Status);
    outcome.Details.push_back(r.Detail);
  };
  splitter.Split(sheet, addGaps);
  for (const auto& entry : fs::directory_iterator(dir / "out")) outcome.Left.push_back(entry.path().filename().string());
  std::sort(outcome.Left.begin(), outcome.Left.end());
  EXPECT_EQ(splitter.Encoder, nullptr);
  return outcome;
}

// Splits along a 4-track sheet with add-gaps off and on: every track verifies with JMAC,
// decodes (ffmpeg) to exactly its slice of the source, carries the source's level and its
// APE tag; with the gaps the tracks together are the whole source.
void SplitAndCheck(const fs::path& source, const fs::path& sourcePcm, int level, int rate, int blockAlign) {
  testsupport::TempDir dir;
  const std::vector<uint8_t> pcm = testsupport::ReadBytes(sourcePcm);
  ASSERT_FALSE(pcm.empty());
  const auto total = static_cast<int64_t>(pcm.size()) / blockAlign;
  const Sheet4 plan(static_cast<int>(total * 75 / rate));
  const std::string& python = testsupport::MutagenPython();
  for (const bool addGaps : {false, true}) {
    SCOPED_TRACE(addGaps ? "add gaps" : "no gaps");
    APE_Splitter splitter(FileIO_PosixBuffered, APE_Splitter::BufferSize, FileIO_PosixBuffered,
                          APE_Splitter::BufferSize);
    const Outcome outcome = SplitAlong(dir, source, plan, addGaps, splitter);
    ASSERT_EQ(outcome.Statuses, std::vector<SplitStatus>(4, SplitStatus::Ok));
    std::string script;
    for (int t = 0; t < 4; ++t) {
      const std::string out = ShellQuote((dir / "out" / (std::to_string(t) + ".ape")).string());
      script += "( ffmpeg -v error -nostdin -err_detect crccheck+explode -i " + out + " -f s16le -y " + out +
                ".pcm 2>/dev/null; " + apetest::JmacCommand + " v " + out + " > " + out +
                ".jv 2>&1; " +
                (python.empty() ? std::string()
                                : python + " -c 'import sys; from mutagen.apev2 import APEv2; "
                                           "print(APEv2(sys.argv[1])[\"Title\"])' " + out + " > " + out + ".tag") +
                " ) &\n";
    }
    testsupport::Run(script + "wait\n");
    std::vector<uint8_t> joined;
    for (int t = 0; t < 4; ++t) {
      SCOPED_TRACE(t);
      const fs::path out = dir / "out" / (std::to_string(t) + ".ape");
      const auto [first, end] = plan.Blocks(t, addGaps, rate, total);
      const std::vector<uint8_t> decoded = testsupport::ReadBytes(out.string() + ".pcm");
      const std::vector<uint8_t> slice(pcm.begin() + first * blockAlign, pcm.begin() + end * blockAlign);
      EXPECT_TRUE(decoded == slice) << "blocks " << first << " to " << end;
      joined.insert(joined.end(), decoded.begin(), decoded.end());
      const std::string verified = testsupport::ReadText(out.string() + ".jv");
      EXPECT_NE(verified.find("Verifying"), std::string::npos);
      EXPECT_EQ(verified.find("Exception"), std::string::npos) << verified;
      if (!python.empty()) {
        EXPECT_EQ(testsupport::ReadText(out.string() + ".tag"), "Track " + std::to_string(t) + "\n");
      }
      int error = -1;
      APE_DECOMPRESS_HANDLE d = ApeLibrary().c_APEDecompress_CreateW(out.wstring().c_str(), &error);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(ApeLibrary().c_APEDecompress_GetInfo(d, 1001, 0, 0), level);
      EXPECT_EQ(ApeLibrary().c_APEDecompress_GetInfo(d, 1016, 0, 0), end - first);
      ApeLibrary().c_APEDecompress_Destroy(d);
    }
    if (addGaps) {
      EXPECT_TRUE(joined == pcm) << "the tracks together are the source";
    }
  }
}

class ApeSplitOurLibrary : public ::testing::Test {
protected:
  void SetUp() override {
    REQUIRE_APE_TOOLS();
    ASSERT_TRUE(apetest::LoadOurLibrary());
  }
  void TearDown() override { UnloadApeLibrary(); }
};

TEST_F(ApeSplitOurLibrary, TracksOfAJmacFileAtNormalVerifyDecodeToTheirSlicesAndKeepTheLevel) {
  const apetest::ApeFixture& f = apetest::Fixture("s16_stereo_c2000");
  SplitAndCheck(f.Ape, f.Pcm, 2000, 44100, 4);
}

TEST_F(ApeSplitOurLibrary, TracksOfAJmacFileAtExtraHighVerifyDecodeToTheirSlicesAndKeepTheLevel) {
  testsupport::TempDir dir;
  const std::string base = ShellQuote((dir / "x").string());
  testsupport::Run("sox -R -n -r 44100 -b 16 -c 2 -t wavpcm " + base + ".wav synth 4.5 sine 330 pinknoise vol 0.6 && " +
                   apetest::JmacCommand + " c4000 " + base + ".wav " + base +
                   ".ape >/dev/null 2>&1 && sox " + base + ".wav -t raw " + base + ".raw");
  SplitAndCheck(dir / "x.ape", dir / "x.raw", 4000, 44100, 4);
}

TEST_F(ApeSplitOurLibrary, TracksOfRealWorldFilesVerifyDecodeToTheirSlicesAndKeepTheLevel) {
  const auto& files = apetest::RealWorldFixtures();
  if (files.empty()) GTEST_SKIP() << "no shared APE fixtures";
  for (const apetest::ApeFixture& f : files) {
    SCOPED_TRACE(f.Name);
    if (!f.FfmpegDecodes || f.Bits != 16 || f.Channels != 2) continue;
    int error = -1;
    APE_DECOMPRESS_HANDLE d = ApeLibrary().c_APEDecompress_CreateW(f.Ape.wstring().c_str(), &error);
    ASSERT_NE(d, nullptr);
    const auto level = static_cast<int>(ApeLibrary().c_APEDecompress_GetInfo(d, 1001, 0, 0));
    ApeLibrary().c_APEDecompress_Destroy(d);
    SplitAndCheck(f.Ape, f.Pcm, level, static_cast<int>(f.ProbedRate), 4);
  }
}

TEST_F(ApeSplitOurLibrary, TracksWithoutTagTextsAreWrittenWithoutATag) {
  testsupport::TempDir dir;
  APE_Splitter splitter(FileIO_PosixBuffered, APE_Splitter::BufferSize, FileIO_PosixBuffered,
                        APE_Splitter::BufferSize);
  const Outcome outcome =
      SplitAlong(dir, apetest::Fixture("s16_stereo_c2000").Ape, Sheet4(375), false, splitter, false);
  EXPECT_EQ(outcome.Statuses, std::vector<SplitStatus>(4, SplitStatus::Ok));
  for (int t = 0; t < 4; ++t) {
    const fs::path out = dir / "out" / (std::to_string(t) + ".ape");
    EXPECT_EQ(ApeLibrary().VerifyFile(out.c_str(), nullptr, nullptr, nullptr, 0), 0);
    const std::vector<uint8_t> bytes = testsupport::ReadBytes(out);
    ASSERT_GT(bytes.size(), 32u);
    EXPECT_NE(std::string(bytes.end() - 32, bytes.end() - 24), "APETAGEX");
  }
}

TEST_F(ApeSplitOurLibrary, AStopMidTrackLeavesNoFileOfThatTrack) {
  testsupport::TempDir dir;
  APE_Splitter splitter(FileIO_PosixBuffered, APE_Splitter::BufferSize, FileIO_PosixBuffered,
                        APE_Splitter::BufferSize);
  int steps = 0;
  splitter.ProgressStep = 1;
  splitter.OnProgress = [&](int64_t, int64_t) { ++steps; };
  // The 5-second source's first track (1.2 s) takes two runs of the 32768-block buffer,
  // after the progress's reset; the stop comes after the second track's first run (the
  // steps are counted where a split of one track at a time reports them).
  splitter.TrackThreads = 1;
  splitter.OnStopRequest = [&] { return steps > 3; };
  const Outcome outcome =
      SplitAlong(dir, apetest::Fixture("s16_stereo_c2000").Ape, Sheet4(375), false, splitter);
  EXPECT_TRUE(splitter.WasStopped());
  EXPECT_EQ(outcome.Statuses, (std::vector<SplitStatus>{SplitStatus::Ok, SplitStatus::Stopped}));
  EXPECT_EQ(outcome.Left, std::vector<std::string>{"0.ape"});
}

}  // namespace
