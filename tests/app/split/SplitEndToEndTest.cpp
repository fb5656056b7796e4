// A generated three-track album of each kind split from its sheet, threaded and inline,
// and the outputs checked with tools we did not write: decoded audio against the source,
// the encoders' own testers, mutagen for the tags; the playlist's bytes and the new sheet.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "audio/AudioSplitterFactory.h"
#include "baselib/cue/CUE_SheetParser.h"
#include "tests/app/split/AlbumFixture.h"
#include "tests/app/split/AlbumSplitTest.h"
#include "tests/app/split/SplitRunner.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using albumtest::Format;
using albumtest::PcmSlice;
using albumtest::SampleAt;
using testsupport::U16;
using testsupport::U8;

// The first sample of the first codec frame (of `block` samples) that starts at or after s:
// a frame belongs to the track in which it starts.
int64_t FrameStartFrom(int64_t s, int64_t block) { return block <= 1 ? s : (s + block - 1) / block * block; }

// The three tracks' stretches in samples: INDEX 00 of track 2 at 2.2 s, its INDEX 01 at
// 4.2 s, track 3 at 8.44 s; without added gaps the pregap belongs to no track.
std::vector<std::pair<int64_t, int64_t>> Stretches(int64_t total) {
  return {{0, SampleAt(2.2)}, {SampleAt(4.2), SampleAt(8.44)}, {SampleAt(8.44), total}};
}

bool IsContiguousRun(const std::vector<std::string>& run, const std::vector<std::string>& all, size_t& at) {
  if (run.empty()) return false;
  for (size_t start = at; start + run.size() <= all.size(); ++start) {
    if (std::equal(run.begin(), run.end(), all.begin() + start)) {
      at = start + run.size();
      return true;
    }
  }
  return false;
}

class SplitEndToEnd : public albumtest::AlbumSplitTest, public ::testing::WithParamInterface<std::tuple<Format, bool>> {
 protected:
  void SetUp() override {
    for (const char* tool : {"ffmpeg", "ffprobe", "flac", "lame", "mp3val"}) {
      if (!testsupport::HaveTool(tool)) GTEST_SKIP() << tool << " missing";
    }
    if (std::get<0>(GetParam()) == Format::Flac &&
        !CreateSplitter(u"a.flac", FileIO_PosixBuffered, FileIO_PosixBuffered, nullptr))
      GTEST_SKIP() << "no FLAC splitter in this build";
    album_ = albumtest::MakeAlbum(dir_ / "album", std::get<0>(GetParam()));
    ASSERT_TRUE(album_.Ok);
    ASSERT_TRUE(albumtest::OpenAlbum(album_, opened_));
  }

};

TEST_P(SplitEndToEnd, DefaultMaskPlaylistNewSheetAudioAndTags) {
  const auto [format, threaded] = GetParam();
  const std::string ext = albumtest::ExtensionOf(format);
  SplitChoices choices = albumtest::DefaultChoices();
  choices.Comment = u"Recorded live";
  choices.Year = u"2004";
  choices.Genre = u"Rock";
  const fs::path out = dir_ / "out";
  const albumtest::SplitOutcome outcome = albumtest::SplitAlbum(opened_, out, choices, threaded);
  ASSERT_TRUE(outcome.Prepared);
  EXPECT_EQ(outcome.EndSteps, 1);
  EXPECT_EQ(boxes_.fake().Count(), 0u);
  EXPECT_EQ(outcome.Failures.Count(), 0);

  const std::vector<std::string> names = {"(01) [Band] One." + ext, "(02) [Band] Two." + ext,
                                          "(03) [Band] Three." + ext};
  ASSERT_EQ(outcome.Written.size(), 3u);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(U8(outcome.Written[i]), (out / names[i]).string());
  // Nothing else: no temporary file is left.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out)) ++entries;
  EXPECT_EQ(entries, 5u);

  // The playlist, byte for byte.
  EXPECT_EQ(U8(outcome.Playlist), (out / "[Band] Disc.m3u").string());
  EXPECT_EQ(testsupport::ReadText(out / "[Band] Disc.m3u"),
            "#M3U\r\n" + names[0] + "\r\n" + names[1] + "\r\n" + names[2] + "\r\n");

  // The new sheet reads back with one FILE per track, each track's INDEX 01 at the start of
  // its own, or near the end of the one before where a cut on a frame start left the
  // track's first audio there. The gap, left out, is a PREGAP; where such a cut left its
  // first part at the end of the output before, that part is an INDEX 00 there instead.
  CUE_SheetParser written;
  ASSERT_TRUE(written.Parse(U16((out / "[Band] Disc.cue").string()), 1252, TE_Detect));
  ASSERT_EQ(written.FileCount(), 3);
  EXPECT_EQ(U8(written.Title.Value), "Disc");
  EXPECT_EQ(U8(written.Performer.Value), "Band");
  ASSERT_EQ(written.GetTrackCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(U8(written.GetFile(i)->Name.Path), names[i]);
    const CUE_Track& track = *written.GetTrack(i);
    EXPECT_EQ(track.Number, i + 1);
    const CUE_Index* one = track.GetIndex(track.IndexCount() - 1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->Number, 1);
    const int named = written.IndexOfFile(track.OwnerFile()) + (one->InNextFile ? 1 : 0);
    if (named == i) {
      EXPECT_EQ(one->Time.GetFrames(), 0);
    } else {
      EXPECT_NE(format, Format::Wave) << "a WAVE track is cut where it starts";
      EXPECT_EQ(named, i - 1);
    }
    if (track.IndexCount() == 1) {
      EXPECT_EQ(track.Pregap.GetFrames(), i == 1 ? 150 : -1);
    } else {
      ASSERT_EQ(i, 1);
      ASSERT_EQ(track.IndexCount(), 2);
      EXPECT_EQ(track.GetIndex(0)->Number, 0);
      EXPECT_EQ(written.IndexOfFile(track.OwnerFile()), 0) << "the pregap's start is in the output before";
      EXPECT_NEAR(track.GetIndex(0)->Time.GetFrames(), 2 * 75 + 15, 1);
      EXPECT_EQ(track.Pregap.GetFrames(), -1);
    }
  }

  // The audio.
  std::vector<fs::path> files;
  for (const std::string& name : names) files.push_back(out / name);
  if (format == Format::Mp3) {
    std::vector<fs::path> all = files;
    all.insert(all.begin(), album_.Audio);
    const auto hashes = albumtest::PacketHashes(all);
    size_t at = 0;
    for (size_t i = 0; i < names.size(); ++i) {
      SCOPED_TRACE(names[i]);
      EXPECT_TRUE(IsContiguousRun(hashes[i + 1], hashes[0], at)) << "not a run of source frames";
    }
    EXPECT_EQ(at, hashes[0].size());  // the last track runs to the end
    std::string list;
    for (const fs::path& file : files) list += " " + testsupport::ShellQuote(file.string());
    const auto check = testsupport::Run("mp3val" + list, true);
    EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
    EXPECT_EQ(check.output.find("ERROR"), std::string::npos) << check.output;
  } else {
    const int64_t total = static_cast<int64_t>(album_.Pcm.size()) / albumtest::PcmFrameBytes;
    const auto stretches = Stretches(total);
    const int64_t block = format == Format::Flac ? 4096 : 1;
    const auto decoded = albumtest::DecodePcm(files);
    const auto flacDecoded = format == Format::Flac ? albumtest::DecodeFlac(files) : decoded;
    if (format == Format::Flac) {
      EXPECT_TRUE(albumtest::FlacTestPasses(files));
    }
    for (size_t i = 0; i < names.size(); ++i) {
      SCOPED_TRACE(names[i]);
      const auto [first, end] = stretches[i];
      const auto expected = PcmSlice(album_.Pcm, FrameStartFrom(first, block), FrameStartFrom(end, block));
      EXPECT_TRUE(decoded[i] == expected) << "ffmpeg's decoding differs from the source";
      EXPECT_TRUE(flacDecoded[i] == expected) << "flac's decoding differs from the source";
    }
  }

  // The tags, as mutagen reads them (a WAVE output carries none).
  if (format != Format::Wave && !testsupport::MutagenPython().empty()) {
    const std::vector<std::string> titles = {"One", "Two", "Three"};
    const auto tags = albumtest::MutagenTags(files);
    for (size_t i = 0; i < names.size(); ++i) {
      SCOPED_TRACE(names[i]);
      std::map<std::string, std::string> expected = {
          {"album", "Disc"}, {"artist", "Band"}, {"date", "2004"}, {"genre", "Rock"}, {"title", titles[i]}};
      if (format == Format::Flac) expected["comment"] = "Recorded live";
      std::map<std::string, std::string> got = tags[i];
      ASSERT_TRUE(got.count("tracknumber"));
      EXPECT_EQ(std::stoi(got["tracknumber"]), static_cast<int>(i + 1));
      got.erase("tracknumber");
      EXPECT_EQ(got, expected);
    }
  }
}

std::string ParamName(const ::testing::TestParamInfo<std::tuple<Format, bool>>& info) {
  return std::string(albumtest::NameOf(std::get<0>(info.param))) + (std::get<1>(info.param) ? "Threaded" : "Inline");
}

INSTANTIATE_TEST_SUITE_P(Formats, SplitEndToEnd,
                         ::testing::Combine(::testing::Values(Format::Wave, Format::Flac, Format::Mp3),
                                            ::testing::Bool()),
                         ParamName);

}  // namespace
