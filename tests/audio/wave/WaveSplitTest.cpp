// WAVE splits checked against shntool and sox, and the WAVE rules of the output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "audio/wave/WAVE_Splitter.h"
#include "baselib/ByteOrder.h"
#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/cue/CUE_Track.h"
#include "tests/audio/wave/WaveTestSupport.h"
#include "tests/common/TestSupport.h"

using testsupport::TempDir;
using namespace wavetest;

namespace {

int64_t FirstSample(uint32_t rate, int frames) { return std::llround(rate * (frames * 1000.0 / 75.0) / 1000.0); }

void MakeSource(const fs::path& path, const std::string& soxFormat, double seconds) {
  const std::string command = "sox -R -n " + soxFormat + " " + testsupport::ShellQuote(path.string()) +
                              " synth " + std::to_string(seconds) + " pinknoise";
  ASSERT_EQ(testsupport::Run(command, true).exitCode, 0) << command;
}

// The problems shntool finds in a PCM WAVE file ("-----" when none).
std::string ShntoolProblems(const fs::path& file) {
  const auto result = testsupport::Run("shntool len " + testsupport::ShellQuote(file.string()), true);
  std::istringstream lines(result.output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find(file.filename().string()) == std::string::npos) continue;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.size() >= 5) return w[w.size() - 4];
  }
  return "(no line) " + result.output;
}

// Checks the layout of one output: RIFF size, chunk order, fact count, pad byte.
void ExpectWellFormed(const fs::path& output, bool withFact, uint32_t blockAlign) {
  const std::vector<uint8_t> bytes = testsupport::ReadBytes(output);
  ASSERT_GE(bytes.size(), 44u);
  EXPECT_EQ(ReadLE32(bytes.data() + 4), bytes.size() - 8);
  const std::vector<Chunk> chunks = ReadChunks(bytes);
  ASSERT_EQ(chunks.size(), withFact ? 3u : 2u);
  EXPECT_EQ(chunks.front().Id, "fmt ");
  EXPECT_EQ(chunks.back().Id, "data");
  const size_t dataSize = chunks.back().Body.size();
  EXPECT_EQ(dataSize % blockAlign, 0u);
  if (withFact) {
    EXPECT_EQ(chunks[1].Id, "fact");
    EXPECT_EQ(ReadLE32(chunks[1].Body.data()), dataSize / blockAlign);
  }
  EXPECT_EQ(ReadLE32(bytes.data() + bytes.size() - dataSize - (dataSize & 1) - 4), dataSize);
}

TEST(WaveSplit, ByteEqualToShntoolWithoutIndex00) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("shntool");
  TempDir dir;
  const fs::path source = dir / "source.wav";
  MakeSource(source, "-r 44100 -b 16 -c 2", 12.3);
  const std::vector<int> starts = {0, 151, 333, 612};
  testsupport::WriteText(dir / "sheet.cue", CueText(source, starts));
  fs::create_directories(dir / "ref");
  const auto shn = testsupport::Run("shntool split -q -O always -f " + (dir / "sheet.cue").string() + " -o wav -d " +
                                        (dir / "ref").string() + " " + source.string(),
                                    true);
  ASSERT_EQ(shn.exitCode, 0) << shn.output;

  const SplitOutcome ours = SplitSheet(dir / "sheet.cue", dir / "out", false);
  ASSERT_EQ(ours.Written.size(), starts.size());
  for (size_t i = 0; i < starts.size(); ++i) {
    SCOPED_TRACE(i);
    char name[32];
    std::snprintf(name, sizeof name, "split-track%02zu.wav", i + 1);
    EXPECT_EQ(testsupport::ReadBytes(ours.Written[i]), testsupport::ReadBytes(dir / "ref" / name));
    EXPECT_EQ(ShntoolProblems(ours.Written[i]), "-----");
  }
}

struct SliceCase {
  const char* Name;
  const char* SoxFormat;
  uint32_t Rate;
  uint32_t BlockAlign;
  bool Fact;
  bool Pcm;  // shntool reads it
  // What another program did to the file before we cut it; the slices come from the file
  // as sox wrote it.
  std::vector<uint8_t> (*Tamper)(std::vector<uint8_t>) = nullptr;
};

const SliceCase SliceCases[] = {
    {"s16-44100", "-r 44100 -b 16 -c 2", 44100, 4, false, true},
    {"s16-32000", "-r 32000 -b 16 -c 2", 32000, 4, false, true},
    {"u8-mono-32000", "-r 32000 -b 8 -c 1", 32000, 1, false, true},
    {"s24-32000-extensible-fact", "-r 32000 -b 24 -c 2", 32000, 6, true, false},
    {"float-44100-fact", "-r 44100 -b 32 -e floating-point -c 2", 44100, 8, true, false},
    {"float-44100-short-fact", "-r 44100 -b 32 -e floating-point -c 2", 44100, 8, true, false, WithShortFact},
    {"s16-44100-broken-tail", "-r 44100 -b 16 -c 2", 44100, 4, false, true, WithBrokenTail},
    {"s16-32000-rf64", "-r 32000 -b 16 -c 2", 32000, 4, false, true, AsRf64},
};

// Cuts at CD frames that are not whole samples at 32 kHz equal sox's sample slices, with and
// without gaps; with add-gaps the tracks together are the whole source, the frame before
// track 1's INDEX 01 included.
class WaveSlices : public ::testing::TestWithParam<SliceCase> {};

TEST_P(WaveSlices, TracksEqualSoxTrimSlices) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("shntool");
  const SliceCase& c = GetParam();
  TempDir dir;
  const fs::path source = dir / "source.wav";
  MakeSource(source, c.SoxFormat, 4.5);
  const int64_t total = SoxInfo(source, 's');
  const std::vector<int> starts = {1, 94, 187, 301};  // track 1 starts after one frame
  const std::vector<int> gaps = {0, 11, 0, 37};
  fs::path cut = source;
  if (c.Tamper) {
    cut = dir / "tampered.wav";
    testsupport::WriteBytes(cut, c.Tamper(testsupport::ReadBytes(source)));
    ASSERT_NE(testsupport::ReadBytes(cut), testsupport::ReadBytes(source));
  }
  testsupport::WriteText(dir / "sheet.cue", CueText(cut, starts, gaps));

  for (const bool addGaps : {false, true}) {
    SCOPED_TRACE(addGaps ? "add-gaps" : "no gaps");
    const fs::path out = dir / (addGaps ? "gaps" : "plain");
    const SplitOutcome ours = SplitSheet(dir / "sheet.cue", out, addGaps);
    ASSERT_EQ(ours.Written.size(), starts.size());
    std::vector<uint8_t> joined;
    for (size_t i = 0; i < starts.size(); ++i) {
      SCOPED_TRACE(i);
      // With gaps, the frame before track 1's INDEX 01 is its pregap.
      const int64_t s0 = addGaps && i == 0 ? 0 : FirstSample(c.Rate, starts[i] - (addGaps ? gaps[i] : 0));
      const int64_t s1 = i + 1 < starts.size() ? FirstSample(c.Rate, starts[i + 1] - gaps[i + 1]) : total;
      const fs::path slice = out / ("slice" + std::to_string(i) + ".raw");
      const std::string trim = "sox " + source.string() + " -t raw " + slice.string() + " trim " +
                               std::to_string(s0) + "s =" + std::to_string(s1) + "s";
      ASSERT_EQ(testsupport::Run(trim, true).exitCode, 0) << trim;
      const std::vector<uint8_t> data = DataOf(ours.Written[i]);
      EXPECT_EQ(data, testsupport::ReadBytes(slice));
      joined.insert(joined.end(), data.begin(), data.end());
      ExpectWellFormed(ours.Written[i], c.Fact, c.BlockAlign);
      if (c.Pcm) {
        EXPECT_EQ(ShntoolProblems(ours.Written[i]), "-----");
      }
      EXPECT_EQ(SoxInfo(ours.Written[i], 's'), s1 - s0);
    }
    // With gaps the whole source.
    if (addGaps) {
      EXPECT_EQ(joined, DataOf(source));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, WaveSlices, ::testing::ValuesIn(SliceCases), [](const auto& info) {
  std::string name = info.param.Name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

// Hand-made sources with a pattern, so each cut is visible by its bytes.
std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
  return bytes;
}

struct CutCase {
  const char* Name;
  uint32_t Rate;
  uint16_t Channels;
  uint16_t Bits;
  int StartFrame;      // of the second track
  size_t SecondAtByte;  // where in the data the second track begins
};

TEST(WaveSplit, CutPointsAreWholeSampleFrames) {
  const CutCase cases[] = {
      {"one second at 44.1 kHz", 44100, 2, 16, 75, 176400},
      {"one CD frame at 32 kHz", 32000, 2, 16, 1, 1708},  // 426.67 samples round to 427
      {"24-bit at 32 kHz", 32000, 2, 24, 2, 853 * 6},   // 853.33 samples
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    const uint32_t align = c.Channels * c.Bits / 8u;
    const std::vector<uint8_t> data = Pattern(c.Rate * align * 2);
    testsupport::WriteBytes(dir / "src.wav", MakeRiff({{"fmt ", FmtBody(1, c.Channels, c.Rate, c.Bits)}, {"data", data}}));
    testsupport::WriteText(dir / "sheet.cue", CueText(dir / "src.wav", {0, c.StartFrame}));
    const SplitOutcome ours = SplitSheet(dir / "sheet.cue", dir / "out", false);
    ASSERT_EQ(ours.Written.size(), 2u);
    EXPECT_EQ(DataOf(ours.Written[0]), std::vector<uint8_t>(data.begin(), data.begin() + c.SecondAtByte));
    EXPECT_EQ(DataOf(ours.Written[1]), std::vector<uint8_t>(data.begin() + c.SecondAtByte, data.end()));
  }
}

TEST(WaveSplit, OddDataSizeGetsAPadByteOutsideTheData) {
  TempDir dir;
  // 75075 Hz: one CD frame is 1001 samples of 8-bit mono.
  const std::vector<uint8_t> data = Pattern(75075);
  testsupport::WriteBytes(dir / "src.wav", MakeRiff({{"fmt ", FmtBody(1, 1, 75075, 8)}, {"data", data}}));
  testsupport::WriteText(dir / "sheet.cue", CueText(dir / "src.wav", {0, 1}));
  const SplitOutcome ours = SplitSheet(dir / "sheet.cue", dir / "out", false);
  ASSERT_EQ(ours.Written.size(), 2u);
  const std::vector<uint8_t> first = testsupport::ReadBytes(ours.Written[0]);
  ASSERT_EQ(first.size(), 44u + 1001 + 1);
  EXPECT_EQ(ReadLE32(first.data() + 4), 36u + 1001 + 1);
  EXPECT_EQ(ReadLE32(first.data() + 40), 1001u);
  EXPECT_EQ(std::vector<uint8_t>(first.begin() + 44, first.end() - 1), std::vector<uint8_t>(data.begin(), data.begin() + 1001));
  EXPECT_EQ(first.back(), 0);
  EXPECT_EQ(DataOf(ours.Written[1]), std::vector<uint8_t>(data.begin() + 1001, data.end()));
}

TEST(WaveSplit, FormatChunkOf18BytesIsCopied) {
  TempDir dir;
  std::vector<uint8_t> fmt = FmtBody(7, 1, 8000, 8);  // mu-law with an empty extension
  fmt.resize(18, 0);
  testsupport::WriteBytes(dir / "src.wav",
                          MakeRiff({{"fmt ", fmt}, {"fact", {0x40, 0x1F, 0, 0}}, {"data", Pattern(8000)}}));
  testsupport::WriteText(dir / "sheet.cue", CueText(dir / "src.wav", {0, 30}));
  const SplitOutcome ours = SplitSheet(dir / "sheet.cue", dir / "out", false);
  ASSERT_EQ(ours.Written.size(), 2u);
  const std::vector<Chunk> chunks = ReadChunks(testsupport::ReadBytes(ours.Written[1]));
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].Body, fmt);
  EXPECT_EQ(ReadLE32(chunks[1].Body.data()), 8000u - 3200u);
}

TEST(WaveSplit, ZeroLengthTrackCopiesNothingAndTheSplitGoesOn) {
  TempDir dir;
  const std::vector<uint8_t> data = Pattern(8000 * 2 * 3);
  testsupport::WriteBytes(dir / "src.wav", MakeRiff({{"fmt ", FmtBody(1, 1, 8000, 16)}, {"data", data}}));
  testsupport::WriteText(dir / "sheet.cue", CueText(dir / "src.wav", {0, 75, 75, 150}));
  const SplitOutcome ours = SplitSheet(dir / "sheet.cue", dir / "out", false);
  ASSERT_EQ(ours.Written.size(), 4u);
  EXPECT_TRUE(DataOf(ours.Written[1]).empty());
  EXPECT_EQ(DataOf(ours.Written[2]), std::vector<uint8_t>(data.begin() + 16000, data.begin() + 32000));
  EXPECT_EQ(DataOf(ours.Written[3]), std::vector<uint8_t>(data.begin() + 32000, data.end()));
}

TEST(WaveSplit, CompressedWaveIsRefusedWithItsEncodingInTheRow) {
  REQUIRE_TOOL("ffmpeg");
  TempDir dir;
  const fs::path source = dir / "ima.wav";
  ASSERT_EQ(testsupport::Run("ffmpeg -v error -y -f lavfi -i sine=f=440:d=2 -c:a adpcm_ima_wav " + source.string()).exitCode, 0);
  testsupport::WriteText(dir / "sheet.cue", CueText(source, {0, 75}));
  const SplitOutcome ours = SplitSheet(dir / "sheet.cue", dir / "out", false);
  ASSERT_EQ(ours.Reports.size(), 1u);
  EXPECT_EQ(ours.Reports[0].Status, SplitStatus::FileNotOpened);
  EXPECT_EQ(testsupport::U8(ours.Reports[0].Detail),
            "The file is a WAVE file of IMA ADPCM: only PCM, float, A-law and mu-law data is cut.");
  EXPECT_TRUE(fs::is_empty(dir / "out"));
}

TEST(WaveSplit, OutputPastTheRiffLimitFails) {
  TempDir dir;
  // A short FILE whose last track goes on through the whole of a FILE of nearly 4 GiB
  // (a sparse file): the track would pass the 32-bit RIFF size.
  const std::vector<uint8_t> fmt = FmtBody(1, 2, 44100, 16);
  testsupport::WriteBytes(dir / "a.wav", MakeRiff({{"fmt ", fmt}, {"data", Pattern(44100 * 4)}}));
  const uint32_t bigData = 0xFFFFFF00u;
  std::vector<uint8_t> header = MakeRiff({{"fmt ", fmt}, {"data", {}}});
  WriteLE32(header.data() + 4, static_cast<uint32_t>(header.size() - 8 + bigData));
  WriteLE32(header.data() + header.size() - 4, bigData);
  testsupport::WriteBytes(dir / "b.wav", header);
  ASSERT_EQ(truncate((dir / "b.wav").c_str(), static_cast<off_t>(header.size() + bigData)), 0);

  CUE_Sheet sheet;
  CUE_File* a = sheet.AddFile(dir.u16("a.wav"), CUE_FT_Wave);
  a->AddTrack(1, CUE_TT_Audio)->AddIndex(1, 0);
  a->Length.SetFrames(75);
  CUE_File* b = sheet.AddFile(dir.u16("b.wav"), CUE_FT_Wave);
  b->Length.SetMs(bigData / 4 / 44.1);
  WAVE_Splitter splitter(FileIO_PosixBuffered, 262144, FileIO_PosixBuffered, 262144);
  std::vector<SplitStatus> statuses;
  splitter.OnTrack = [&](const CUE_Sheet&, const CUE_File&, int, int, const ANY_Tags& tags) {
    return Audio_TrackRequest{dir.u16("out.wav"), tags};
  };
  splitter.OnSplitReport = [&](const Audio_SplitReport& r) { statuses.push_back(r.Status); };
  splitter.Split(sheet, false);
  EXPECT_EQ(statuses, std::vector<SplitStatus>{SplitStatus::TooLarge});
  EXPECT_FALSE(fs::exists(dir / "out.wav"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

// src.wav: 4 s of 8 kHz 16-bit mono, in a sheet of two tracks of 2 s each.
void TwoTracksOfTwoSeconds(const TempDir& dir, CUE_Sheet& sheet) {
  testsupport::WriteBytes(dir / "src.wav",
                          MakeRiff({{"fmt ", FmtBody(1, 1, 8000, 16)}, {"data", Pattern(8000 * 2 * 4)}}));
  CUE_File* file = sheet.AddFile(dir.u16("src.wav"), CUE_FT_Wave);
  file->AddTrack(1, CUE_TT_Audio)->AddIndex(1, 0);
  file->AddTrack(2, CUE_TT_Audio)->AddIndex(1, 150);
}

// The source shrinks while it is being split, as the second track is asked for: the track
// that cannot be read fails and leaves nothing. Cut one after the other, the first track
// is complete by then; cut at once, it may have been read before the change or after it,
// and is either complete or fails as the second one does.
TEST(WaveSplit, SourceCutShortDuringTheSplitFailsTheTrack) {
  for (const FileIOMode mode : {FileIO_Stdio, FileIO_PosixBuffered}) {
    for (const int threads : {1, 2}) {
      SCOPED_TRACE(std::to_string(mode) + ", " + std::to_string(threads) + " thread(s)");
      TempDir dir;
      CUE_Sheet sheet;
      TwoTracksOfTwoSeconds(dir, sheet);
      WAVE_Splitter splitter(mode, 4096, mode, 4096);
      splitter.TrackThreads = threads;
      splitter.OnTrack = [&](const CUE_Sheet&, const CUE_File&, int overall, int, const ANY_Tags& tags) {
        if (overall == 1) {
          EXPECT_EQ(truncate((dir / "src.wav").c_str(), 44 + 40000), 0);
        }
        return Audio_TrackRequest{testsupport::U16((dir / (std::to_string(overall) + ".out")).string()), tags};
      };
      std::vector<SplitStatus> statuses;
      splitter.OnSplitReport = [&](const Audio_SplitReport& r) { statuses.push_back(r.Status); };
      splitter.Split(sheet, false);
      ASSERT_EQ(statuses.size(), 2u);
      if (threads == 1) {
        EXPECT_EQ(statuses[0], SplitStatus::Ok);
      } else {
        EXPECT_TRUE(statuses[0] == SplitStatus::Ok || statuses[0] == SplitStatus::InputDamaged);
      }
      EXPECT_EQ(statuses[1], SplitStatus::InputDamaged);
      const bool first = statuses[0] == SplitStatus::Ok;
      EXPECT_EQ(fs::exists(dir / "0.out"), first);
      if (first) {
        EXPECT_EQ(DataOf(dir / "0.out"), Pattern(8000 * 2 * 2));
      }
      EXPECT_FALSE(fs::exists(dir / "1.out"));
      EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), first ? 2 : 1);
    }
  }
}

TEST(WaveSplit, StopBetweenCopyRunsRemovesTheTrack) {
  TempDir dir;
  CUE_Sheet sheet;
  TwoTracksOfTwoSeconds(dir, sheet);
  fs::create_directories(dir / "out");
  WAVE_Splitter splitter(FileIO_PosixBuffered, 1024, FileIO_PosixBuffered, 1024);
  // One track after the other, so that the stop falls in the second one (a stop while
  // tracks are cut at once is ParallelSplit's).
  splitter.TrackThreads = 1;
  splitter.ProgressStep = 1;
  int reports = 0;
  splitter.OnProgress = [&](int64_t, int64_t) { ++reports; };
  splitter.OnStopRequest = [&] { return reports > 40; };  // in the second track (32 runs in the first)
  splitter.OnTrack = [&](const CUE_Sheet&, const CUE_File&, int overall, int, const ANY_Tags& tags) {
    return Audio_TrackRequest{testsupport::U16((dir / "out" / (std::to_string(overall) + ".wav")).string()), tags};
  };
  splitter.Split(sheet, false);
  EXPECT_TRUE(splitter.WasStopped());
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir / "out")) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"0.wav"});
  EXPECT_FALSE(splitter.Input()->IsOpen);
  EXPECT_FALSE(splitter.Output()->IsOpen);
}

}  // namespace

// A source cut at 60 % (the RIFF and data sizes still claim the whole): the tracks before
// the cut are exact, the one it falls in holds what is there, the rest end early.
TEST(WaveSplit, SourceCutShortGivesItsWholeTracksAndEndsTheRestEarly) {
  REQUIRE_TOOL("sox");
  TempDir dir;
  const fs::path whole = dir / "whole.wav";
  const fs::path source = dir / "source.wav";
  MakeSource(whole, "-r 44100 -b 16 -c 2", 10.0);
  std::vector<uint8_t> bytes = testsupport::ReadBytes(whole);
  const std::vector<uint8_t> allData = DataOf(whole);
  const size_t header = bytes.size() - allData.size();
  bytes.resize(header + allData.size() * 6 / 10 + 3);  // not on a sample frame either
  testsupport::WriteBytes(source, bytes);
  const int64_t kept = static_cast<int64_t>(allData.size() * 6 / 10) / 4;

  const std::vector<int> starts = {0, 150, 375, 600};  // 0 s, 2 s, 5 s, 8 s
  testsupport::WriteText(dir / "sheet.cue", CueText(source, starts));
  const SplitOutcome ours = SplitSheet(dir / "sheet.cue", dir / "out", false);
  ASSERT_EQ(ours.Written.size(), 3u);
  const int64_t bounds[] = {0, FirstSample(44100, 150), FirstSample(44100, 375), kept};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::vector<uint8_t> expected(allData.begin() + bounds[i] * 4, allData.begin() + bounds[i + 1] * 4);
    EXPECT_EQ(DataOf(ours.Written[i]), expected);
    ExpectWellFormed(ours.Written[i], false, 4);
  }
  const auto early = std::find_if(ours.Reports.begin(), ours.Reports.end(),
                                  [](const Audio_SplitReport& r) { return r.Status == SplitStatus::AudioEndsEarly; });
  ASSERT_NE(early, ours.Reports.end());
  EXPECT_EQ(early->TrackIndex, 3);
  // The track that holds the cut says so.
  EXPECT_EQ(splitsheet::StatusOf(ours.Reports, 1), static_cast<int>(SplitStatus::Ok));
  EXPECT_EQ(splitsheet::StatusOf(ours.Reports, 2), static_cast<int>(SplitStatus::Damaged));
}
