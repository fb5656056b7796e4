// APE splits of the sources users bring, through our own library and checked by JMAC: a
// 24-bit Insane album in every gap mode, files with a flipped byte at every level (damage,
// the frame silent in its place), a damaged frame inside a track (silence of its length,
// the audio after it exact), a file cut short (the track that holds the end written up to
// its last whole frame, the later ones not begun), a track running on into a FILE cut
// short (it keeps its own FILE's audio), and files with large binary tag items (cover art).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/ape/APE_Reader.h"
#include "audio/ape/APE_Splitter.h"
#include "audio/ape/Ape_Library.h"
#include "baselib/cue/CUE_SheetParser.h"
#include "tests/audio/SplitSheet.h"
#include "tests/audio/ape/ApeJmacCells.h"
#include "tests/audio/ape/ApeTestSupport.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using apetest::JmacCommand;
using apetest::WaveData;
using splitsheet::SheetFile;
using testsupport::ShellQuote;

constexpr int CdFrame = 588;  // blocks of a CD frame at 44.1 kHz

class ApeSplitSources : public apetest::OurLibraryTest {
protected:
  void SetUp() override {
    apetest::OurLibraryTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Cells = apetest::JmacCellsFolder();
    ASSERT_FALSE(Cells.empty());
  }

  // What JMAC makes of each output: its verification's words and its decode's PCM.
  struct Checked {
    std::vector<std::string> Verified;
    std::vector<std::vector<uint8_t>> Pcm;
  };
  static Checked CheckWithJmac(const std::vector<fs::path>& outputs) {
    std::string script;
    for (const fs::path& out : outputs) {
      const std::string o = ShellQuote(out.string());
      script += "( " + std::string(JmacCommand) + " v " + o + " > " + o + ".jv 2>&1; " + JmacCommand + " d " + o + " " +
                o + ".wav >/dev/null 2>&1 ) &\n";
    }
    testsupport::Run(script + "wait\n");
    Checked checked;
    for (const fs::path& out : outputs) {
      checked.Verified.push_back(testsupport::ReadText(out.string() + ".jv"));
      checked.Pcm.push_back(WaveData(testsupport::ReadBytes(out.string() + ".wav")));
    }
    return checked;
  }
  static bool JmacVerified(const std::string& said) {
    return said.find("Verifying") != std::string::npos && said.find("Exception") == std::string::npos;
  }
  static std::vector<uint8_t> Slice(const std::vector<uint8_t>& pcm, int64_t first, int64_t end, int align) {
    return {pcm.begin() + first * align, pcm.begin() + end * align};
  }

  fs::path Cells;
};

TEST_F(ApeSplitSources, ATwentyFourBitInsaneAlbumSplitsToItsExactSlicesInEveryGapMode) {
  const fs::path source = Cells / "tone_then_noise_c5.ape";
  const std::vector<uint8_t> pcm = WaveData(testsupport::ReadBytes(Cells / "tone_then_noise_c5.wav"));
  ASSERT_FALSE(pcm.empty());
  constexpr int Align = 6, Rate = 48000;
  testsupport::TempDir dir;
  struct Mode {
    const char* Name;
    bool AddGaps, Invert;
  };
  for (const Mode mode :
       {Mode{"no-gaps", false, false}, Mode{"add-gaps", true, false}, Mode{"inverted", false, true}}) {
    SCOPED_TRACE(mode.Name);
    // Track 2's pregap starts in the tone; its INDEX 01 in the noise.
    CUE_SheetParser sheet;
    splitsheet::AddFiles(sheet, {SheetFile{source, {{{1, 0}}, {{0, 2 * 75 + 50}, {1, 3 * 75 + 10}}}}});
    if (mode.Invert) sheet.InvertGaps();
    splitsheet::SplitOptions options;
    options.AddGaps = mode.AddGaps;
    options.MakeFolder = true;
    const splitsheet::SplitOutcome outcome = splitsheet::Split(sheet, dir.path() / mode.Name, options);
    ASSERT_EQ(outcome.Reports.size(), 2u);
    ASSERT_EQ(outcome.Written.size(), 2u);
    for (const Audio_SplitReport& r : outcome.Reports) EXPECT_EQ(r.Status, SplitStatus::Ok);
    const Checked jmac = CheckWithJmac(outcome.Written);
    for (int t = 0; t < 2; ++t) {
      SCOPED_TRACE(t);
      auto [first, end] = splitsheet::Stretch(sheet, 0, t, mode.AddGaps, Rate);
      if (end < 0) end = static_cast<int64_t>(pcm.size()) / Align;
      EXPECT_TRUE(JmacVerified(jmac.Verified[t])) << jmac.Verified[t];
      EXPECT_TRUE(jmac.Pcm[t] == Slice(pcm, first, end, Align)) << first << " to " << end;
    }
  }
}

TEST_F(ApeSplitSources, AFlippedByteAtEveryLevelIsDamageWithSilenceOfItsFrameInItsPlace) {
  testsupport::TempDir dir;
  std::vector<fs::path> outputs;
  struct Expected {
    std::vector<SplitStatus> Statuses;
    std::vector<std::vector<uint8_t>> Pcm;
  };
  std::vector<Expected> expected;
  for (const apetest::Cell& c : apetest::FlipCells()) {
    SCOPED_TRACE(c.Name);
    const std::vector<uint8_t> pcm = WaveData(testsupport::ReadBytes(Cells / (c.Name + ".wav")));
    const int64_t total = static_cast<int64_t>(pcm.size()) / 2;  // 16-bit mono
    const int64_t frame = apetest::FrameBlocks(c.Level);
    // Track 2 from 1 s into the damaged second frame, track 3 the rest of it.
    const int cut = static_cast<int>((frame + 1000 + CdFrame - 1) / CdFrame);
    const splitsheet::SplitOutcome outcome = splitsheet::SplitFiles(
        {SheetFile{Cells / (c.Name + ".flipped.ape"), {{{1, 0}}, {{1, 75}}, {{1, cut}}}}}, dir.path() / c.Name,
        splitsheet::SplitOptions{false, FileIO_PosixBuffered, {}, {}, true, 0, {}});
    ASSERT_EQ(outcome.Reports.size(), 3u);
    EXPECT_EQ(outcome.Reports[0].Status, SplitStatus::Ok);
    for (int t = 1; t < 3; ++t) {
      EXPECT_EQ(outcome.Reports[t].Status, SplitStatus::Damaged) << t;
      EXPECT_NE(outcome.Reports[t].Detail.find(u"1 frame damaged at"), std::u16string::npos)
          << testsupport::U8(outcome.Reports[t].Detail);
    }
    ASSERT_EQ(outcome.Written.size(), 3u);
    const int64_t cutBlock = int64_t{cut} * CdFrame;
    std::vector<uint8_t> second = Slice(pcm, 44100, frame, 2);
    second.resize(static_cast<size_t>(cutBlock - 44100) * 2, 0);
    expected.push_back({{}, {Slice(pcm, 0, 44100, 2), second, std::vector<uint8_t>((total - cutBlock) * 2, 0)}});
    outputs.insert(outputs.end(), outcome.Written.begin(), outcome.Written.end());
  }
  const Checked jmac = CheckWithJmac(outputs);
  for (size_t i = 0; i < outputs.size(); ++i) {
    SCOPED_TRACE(outputs[i].string());
    EXPECT_TRUE(JmacVerified(jmac.Verified[i])) << jmac.Verified[i];
    EXPECT_TRUE(jmac.Pcm[i] == expected[i / 3].Pcm[i % 3]) << jmac.Pcm[i].size() << " bytes";
  }
}

// A damaged frame in the middle of a track, with frames after it in that track and a track
// after it: the track is written and its row names the frame, the frame decodes as silence
// of its own length, and the audio after it in the track and the other tracks are the
// source's exact slices, cut one track at a time or several at once. The source is 24-bit
// at High, a kind other decoders get wrong, so JMAC is the judge.
TEST_F(ApeSplitSources, ADamagedFrameInsideATrackIsSilenceOfItsLengthAndTheAudioAfterItIsExact) {
  std::vector<uint8_t> ape = testsupport::ReadBytes(Cells / "tone_then_noise_c3.ape");
  const std::vector<uint8_t> pcm = WaveData(testsupport::ReadBytes(Cells / "tone_then_noise_c3.wav"));
  constexpr int Align = 6, Rate = 48000, Frame = 73728;
  ASSERT_EQ(pcm.size(), size_t{6} * Rate * Align);  // four frames, the last one short
  // A byte in the middle of the second frame (blocks 73728 to 147456), between the seek
  // table's entries for frames 2 and 3.
  const size_t table = apetest::Le32(ape, 8) + apetest::Le32(ape, 12);
  const size_t second = apetest::Le32(ape, table + 4), third = apetest::Le32(ape, table + 8);
  ASSERT_LT(second, third);
  ASSERT_LT(third, ape.size());
  ape[(second + third) / 2] ^= 0x5A;
  testsupport::TempDir dir;
  const fs::path source = dir.path() / "damaged.ape";
  testsupport::WriteBytes(source, ape);
  // Track 2 from 1 s to 4 s: the end of frame 1, frame 2 (damaged), most of frame 3.
  std::vector<uint8_t> middle = Slice(pcm, Rate, Frame, Align);
  middle.resize(middle.size() + size_t{Frame} * Align, 0);
  const std::vector<uint8_t> after = Slice(pcm, 2 * Frame, 4 * Rate, Align);
  middle.insert(middle.end(), after.begin(), after.end());
  const std::vector<std::vector<uint8_t>> expected = {Slice(pcm, 0, Rate, Align), middle,
                                                      Slice(pcm, 4 * Rate, 6 * Rate, Align)};
  std::vector<fs::path> outputs;
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    splitsheet::SplitOptions options;
    options.MakeFolder = true;
    options.Threads = threads;
    const splitsheet::SplitOutcome outcome = splitsheet::SplitFiles(
        {SheetFile{source, {{{1, 0}}, {{1, 75}}, {{1, 300}}}}}, dir.path() / std::to_string(threads), options);
    ASSERT_EQ(outcome.Reports.size(), 3u);
    ASSERT_EQ(outcome.Written.size(), 3u);
    EXPECT_EQ(outcome.Reports[0].Status, SplitStatus::Ok);
    EXPECT_EQ(outcome.Reports[1].Status, SplitStatus::Damaged);
    // In time of the track: the frame's blocks less the track's start at 1 s.
    EXPECT_EQ(testsupport::U8(outcome.Reports[1].Detail), "1 frame damaged at 0.54-2.07 s");
    EXPECT_EQ(outcome.Reports[2].Status, SplitStatus::Ok);
    outputs.insert(outputs.end(), outcome.Written.begin(), outcome.Written.end());
  }
  const Checked jmac = CheckWithJmac(outputs);
  for (size_t i = 0; i < outputs.size(); ++i) {
    SCOPED_TRACE(outputs[i].string());
    EXPECT_TRUE(JmacVerified(jmac.Verified[i])) << jmac.Verified[i];
    EXPECT_TRUE(jmac.Pcm[i] == expected[i % 3]) << jmac.Pcm[i].size() << " bytes, " << expected[i % 3].size();
  }
}

// The samples the range decoder takes from the partial frame before the bytes run out are
// the source's: they are kept (ffmpeg decodes the cut file no further).
TEST_F(ApeSplitSources, AFileCutShortWritesTheTrackHoldingItsEndUpToWhereItsBytesEnd) {
  // Two frames, the second cut in half.
  std::vector<uint8_t> ape = testsupport::ReadBytes(Cells / "s16st_c2_full.ape");
  const std::vector<uint8_t> pcm = WaveData(testsupport::ReadBytes(Cells / "s16st_c2_full.wav"));
  ASSERT_FALSE(pcm.empty());
  const size_t second = apetest::SecondFrameStart(ape);
  ASSERT_LT(second, ape.size());
  ape.resize(second + (ape.size() - second) / 2);
  testsupport::TempDir dir;
  const fs::path source = dir.path() / "short.ape";
  testsupport::WriteBytes(source, ape);
  // Track 2 holds the end of the first frame (1.67 s); track 3 begins after it.
  const splitsheet::SplitOutcome outcome =
      splitsheet::SplitFiles({SheetFile{source, {{{1, 0}}, {{1, 38}}, {{1, 135}}}}}, dir.path() / "out",
                             splitsheet::SplitOptions{false, FileIO_PosixBuffered, {}, {}, true, 0, {}});
  ASSERT_EQ(outcome.Reports.size(), 3u);
  EXPECT_EQ(outcome.Reports[0].Status, SplitStatus::Ok);
  EXPECT_EQ(outcome.Reports[1].Status, SplitStatus::Damaged);
  EXPECT_EQ(outcome.Reports[2].Status, SplitStatus::AudioEndsEarly);
  EXPECT_EQ(outcome.Reports[2].TrackIndex, 2);
  ASSERT_EQ(outcome.Written.size(), 2u);
  const Checked jmac = CheckWithJmac(outcome.Written);
  EXPECT_TRUE(JmacVerified(jmac.Verified[1])) << jmac.Verified[1];
  EXPECT_TRUE(jmac.Pcm[0] == Slice(pcm, 0, 38 * CdFrame, 4));
  const auto end = 38 * CdFrame + static_cast<int64_t>(jmac.Pcm[1].size()) / 4;
  EXPECT_TRUE(jmac.Pcm[1] == Slice(pcm, 38 * CdFrame, std::min<int64_t>(end, 82468), 4));
  const auto ffmpeg = testsupport::Run("ffmpeg -nostdin -v quiet -i " + ShellQuote(source.string()) + " -f s16le - | wc -c");
  const int64_t decoded = std::atoll(ffmpeg.output.c_str()) / 4;
  EXPECT_GE(end, decoded);
  EXPECT_LT(end, 82468);
  // Told in time of the track, which starts at 38 CD frames.
  EXPECT_NEAR(outcome.Reports[1].EndMs, end * 1000.0 / 44100, 0.001);
  char told[64];
  std::snprintf(told, sizeof told, "audio ends early at %.2f s", static_cast<double>(end - 38 * CdFrame) / 44100.0);
  EXPECT_EQ(testsupport::U8(outcome.Reports[1].Detail), told);
}

// A track that runs on into a next FILE cut short inside its first frame keeps what its
// own FILE holds: it is written up to that FILE's end and told where its audio ends, and
// the next FILE's track, which the audio does not reach, gets its row.
TEST_F(ApeSplitSources, ATrackRunningOnIntoAFileCutShortKeepsTheAudioOfItsOwnFile) {
  const fs::path whole = Cells / "s16st_c2_full.ape";
  std::vector<uint8_t> ape = testsupport::ReadBytes(whole);
  const std::vector<uint8_t> pcm = WaveData(testsupport::ReadBytes(Cells / "s16st_c2_full.wav"));
  const auto blocks = static_cast<int64_t>(pcm.size()) / 4;
  ASSERT_EQ(blocks, 82468);
  const size_t table = apetest::Le32(ape, 8) + apetest::Le32(ape, 12);
  ape.resize(apetest::Le32(ape, table) + 100);
  testsupport::TempDir dir;
  const fs::path cut = dir.path() / "cut.ape";
  testsupport::WriteBytes(cut, ape);
  // Track 2 from 1 s of the first FILE to 1 s into the second, where track 3 starts.
  const splitsheet::SplitOutcome outcome = splitsheet::SplitFiles(
      {SheetFile{whole, {{{1, 0}}, {{1, 75}}}}, SheetFile{cut, {{{1, 75}}}}}, dir.path() / "out",
      splitsheet::SplitOptions{false, FileIO_PosixBuffered, {}, {}, true, 0, {}});
  ASSERT_EQ(outcome.Reports.size(), 3u);
  EXPECT_EQ(outcome.Reports[0].Status, SplitStatus::Ok);
  EXPECT_EQ(outcome.Reports[1].Status, SplitStatus::Damaged);
  EXPECT_EQ(testsupport::U8(outcome.Reports[1].Detail), "audio ends early at 0.87 s");
  EXPECT_EQ(outcome.Reports[2].Status, SplitStatus::AudioEndsEarly);
  EXPECT_EQ(outcome.Reports[2].FileIndex, 1);
  ASSERT_EQ(outcome.Written.size(), 2u);
  const Checked jmac = CheckWithJmac(outcome.Written);
  for (int t = 0; t < 2; ++t) EXPECT_TRUE(JmacVerified(jmac.Verified[t])) << jmac.Verified[t];
  EXPECT_TRUE(jmac.Pcm[0] == Slice(pcm, 0, 44100, 4));
  // The first FILE's audio, then what the cut one's partial first frame holds of its own.
  std::vector<uint8_t> expected = Slice(pcm, 44100, blocks, 4);
  ASSERT_GE(jmac.Pcm[1].size(), expected.size());
  const auto kept = static_cast<int64_t>(jmac.Pcm[1].size() - expected.size()) / 4;
  EXPECT_LT(kept, 75 * CdFrame);
  const std::vector<uint8_t> next = Slice(pcm, 0, kept, 4);
  expected.insert(expected.end(), next.begin(), next.end());
  EXPECT_TRUE(jmac.Pcm[1] == expected) << jmac.Pcm[1].size() << " bytes";
}

TEST_F(ApeSplitSources, LargeBinaryTagItemsNeitherStopTheOpenNorTheCut) {
  const std::string& python = testsupport::MutagenPython();
  if (python.empty()) GTEST_SKIP() << "no mutagen";
  testsupport::TempDir dir;
  const fs::path source = dir.path() / "cover.ape";
  fs::copy_file(Cells / "s16st_c1_white.ape", source);
  // Cover art of 100 KB and 1 MB as binary items, beside a title and an artist.
  testsupport::Run(python +
                   " -c 'import sys; from mutagen.apev2 import APEv2, APEValue, BINARY; t = APEv2(); "
                   "t[\"Title\"] = \"Big Cover\"; t[\"Artist\"] = \"Someone\"; "
                   "t[\"Cover Art (Front)\"] = APEValue(b\"front.jpg\\0\" + bytes(100000), BINARY); "
                   "t[\"Cover Art (Back)\"] = APEValue(b\"back.jpg\\0\" + bytes(1000000), BINARY); "
                   "t.save(sys.argv[1])' " +
                   ShellQuote(source.string()));
  ASSERT_GT(fs::file_size(source), 1100000u);
  std::vector<fs::path> sources{source};
  const fs::path realWorld = testsupport::SharedFixtures() / "mac-399-cover-art.ape";
  if (!testsupport::SharedFixtures().empty() && fs::exists(realWorld)) sources.push_back(realWorld);
  for (const fs::path& file : sources) {
    SCOPED_TRACE(file.string());
    APE_Reader reader(FileIO_PosixBuffered, APE_Splitter::BufferSize);
    ASSERT_TRUE(reader.Open(testsupport::U16(file.string())));
    const ANY_Tags tags = reader.GetTags();
    EXPECT_FALSE(tags.Title.empty());
    EXPECT_FALSE(tags.Artist.empty());
    if (file == source) {
      EXPECT_EQ(tags.Title, u"Big Cover");
      EXPECT_EQ(tags.Artist, u"Someone");
    }
    const auto blocks = static_cast<int64_t>(reader.TotalBlocks);
    const int align = reader.BlockAlign;
    reader.Close();
    const splitsheet::SplitOutcome outcome =
        splitsheet::SplitFiles({SheetFile{file, {{{1, 0}}, {{1, 40}}}}}, dir.path() / file.stem(),
                               splitsheet::SplitOptions{false, FileIO_PosixBuffered, {}, {}, true, 0, {}});
    ASSERT_EQ(outcome.Written.size(), 2u);
    for (const Audio_SplitReport& r : outcome.Reports) EXPECT_EQ(r.Status, SplitStatus::Ok);
    // The source's decode (by ffmpeg: JMAC reads no file with a tag behind its audio) is
    // its two tracks' decodes joined.
    const fs::path whole = dir.path() / (file.stem().string() + ".pcm");
    testsupport::Run("ffmpeg -v error -nostdin -i " + ShellQuote(file.string()) + " -f s16le -y " +
                     ShellQuote(whole.string()));
    const Checked jmac = CheckWithJmac(outcome.Written);
    std::vector<uint8_t> joined = jmac.Pcm[0];
    joined.insert(joined.end(), jmac.Pcm[1].begin(), jmac.Pcm[1].end());
    EXPECT_EQ(static_cast<int64_t>(joined.size()), blocks * align);
    EXPECT_EQ(jmac.Pcm[0].size(), static_cast<size_t>(40 * CdFrame * align));
    for (int t = 0; t < 2; ++t) EXPECT_TRUE(JmacVerified(jmac.Verified[t])) << jmac.Verified[t];
    EXPECT_TRUE(joined == testsupport::ReadBytes(whole));
  }
}

}  // namespace
