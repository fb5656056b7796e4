// The sheet a split writes, against where the audio really lies in its outputs: a sheet of
// two FILEs (a track running on from the first into the second, a pregap at the start of
// the second, a track with INDEX 02) split as WAVE, FLAC and MP3 at a constant and at a
// variable bit rate, with the gaps left out, added, and added and inverted. Where each
// output begins in the source is found from the outputs themselves (decoded samples, or
// the source's frames by their hashes); every index of the new sheet, read by our parser,
// must name the place its source index has, and libcue must find the same FILE and start
// for every track. With the gaps added the outputs, played in order, cover the source once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "audio/AudioSplitterFactory.h"
#include "baselib/cue/CUE_SheetParser.h"
#include "platform/MessageBoxService.h"
#include "tests/app/split/AlbumFixture.h"
#include "tests/app/split/AlbumSplitTest.h"
#include "tests/app/split/SplitRunner.h"
#include "tests/common/Mp3Lead.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using albumtest::Format;
using testsupport::U16;
using testsupport::U8;

const char* const TwoFileSheet =
    "PERFORMER \"Band\"\r\nTITLE \"Disc\"\r\n"
    "FILE \"%AUDIO%\" WAVE\r\n"
    "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    INDEX 01 00:00:00\r\n"
    "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n    INDEX 00 00:02:15\r\n    INDEX 01 00:04:15\r\n"
    "    INDEX 02 00:06:20\r\n"
    "  TRACK 03 AUDIO\r\n    TITLE \"Three\"\r\n    INDEX 00 00:08:33\r\n    INDEX 01 00:09:40\r\n"
    "FILE \"%AUDIO%\" WAVE\r\n"
    "  TRACK 04 AUDIO\r\n    TITLE \"Four\"\r\n    INDEX 00 00:01:10\r\n    INDEX 01 00:03:05\r\n"
    "  TRACK 05 AUDIO\r\n    TITLE \"Five\"\r\n    INDEX 01 00:07:50\r\n";

// The source's indexes: track, index number, FILE, CD frames in that FILE.
struct SourceIndex {
  int Track;
  int Number;
  int File;
  int Frames;
};
const SourceIndex SourceIndexes[] = {
    {1, 1, 0, 0},           {2, 0, 0, 2 * 75 + 15}, {2, 1, 0, 4 * 75 + 15}, {2, 2, 0, 6 * 75 + 20},
    {3, 0, 0, 8 * 75 + 33}, {3, 1, 0, 9 * 75 + 40}, {4, 0, 1, 1 * 75 + 10}, {4, 1, 1, 3 * 75 + 5},
    {5, 1, 1, 7 * 75 + 50},
};
constexpr int TrackTotal = 5;
constexpr double Rate = 44100.0;
constexpr double HalfCdFrameMs = 1000.0 / 75.0 / 2.0 + 0.001;

enum class Gaps { Off, Added, Inverted };

// One index of the new sheet as our parser reads it: which FILE (output) it lies in.
struct WrittenIndex {
  int Number;
  int File;
  int Frames;
};
struct WrittenTrack {
  int Number = 0;
  int Pregap = -1;
  std::vector<WrittenIndex> Indexes;
};

std::vector<WrittenTrack> ReadNewSheet(const CUE_SheetParser& sheet, std::vector<std::string>& files) {
  std::vector<WrittenTrack> tracks;
  for (int f = 0; f < sheet.FileCount(); ++f) {
    const CUE_File& file = *sheet.GetFile(f);
    files.push_back(U8(file.Name.Path));
    for (const auto& track : file.Tracks) {
      WrittenTrack written;
      written.Number = track->Number;
      written.Pregap = track->Pregap.GetFrames();
      for (const auto& index : track->Indexes)
        written.Indexes.push_back({index->Number, f + (index->InNextFile ? 1 : 0), index->Time.GetFrames()});
      tracks.push_back(written);
    }
  }
  return tracks;
}

class NewSheetPlaces : public albumtest::AlbumSplitTest, public ::testing::WithParamInterface<Format> {
 protected:
  void SetUp() override {
    for (const char* tool : {"ffmpeg", "ffprobe", "flac", "lame", "oggenc", "oggdec"}) {
      if (!testsupport::HaveTool(tool)) GTEST_SKIP() << tool << " missing";
    }
    if (GetParam() == Format::Flac && !CreateSplitter(u"a.flac", FileIO_PosixBuffered, FileIO_PosixBuffered, nullptr))
      GTEST_SKIP() << "no FLAC splitter in this build";
    album_ = albumtest::MakeAlbum(dir_ / "album", GetParam(), TwoFileSheet);
    ASSERT_TRUE(album_.Ok);
    boxes_.fake().QueueAnswer(MB_ANSWER_NO);  // INDEX 02 stays an index, not a track of its own
    ASSERT_TRUE(albumtest::OpenAlbum(album_, opened_));
    ASSERT_EQ(opened_.TrackCount(), TrackTotal);
    ASSERT_TRUE(opened_.Sheet.GetFile(0)->Length.IsSet());
    fileMs_ = static_cast<double>(opened_.Sheet.GetFile(0)->Length.GetMs());
  }

  bool Lossless() const { return GetParam() == Format::Wave || GetParam() == Format::Flac; }
  // The longest stretch of a FILE that a cut on a frame start can leave to the track before.
  // An Ogg output plays from the end of its first packet (up to 1024 samples each): its
  // first two packets.
  double CodecFrameMs() const {
    if (GetParam() == Format::Wave) return 1000.0 / Rate;
    if (GetParam() == Format::Ogg) return 2048 * 1000.0 / Rate;
    return (GetParam() == Format::Flac ? 4096 : 1152) * 1000.0 / Rate;
  }
  double SourceMs(const SourceIndex& index) const { return index.File * fileMs_ + index.Frames * 1000.0 / 75.0; }

  // Where each output begins and ends on the source's time line (its two FILEs one after the
  // other), in milliseconds, found from the outputs' audio.
  void FindOutputs(const std::vector<fs::path>& outputs, std::vector<double>& starts, std::vector<double>& ends) {
    if (Lossless()) {
      const auto decoded = albumtest::DecodePcm(outputs);
      std::vector<uint8_t> timeline = album_.Pcm;
      timeline.insert(timeline.end(), album_.Pcm.begin(), album_.Pcm.end());
      size_t from = 0;
      for (const auto& pcm : decoded) {
        ASSERT_GE(pcm.size(), 256u * albumtest::PcmFrameBytes);
        const auto at = std::search(timeline.begin() + static_cast<std::ptrdiff_t>(from), timeline.end(), pcm.begin(),
                                    pcm.begin() + 256 * albumtest::PcmFrameBytes);
        ASSERT_NE(at, timeline.end()) << "an output that is not a stretch of the source";
        const auto first = static_cast<size_t>(at - timeline.begin());
        ASSERT_EQ(first % albumtest::PcmFrameBytes, 0u);
        ASSERT_TRUE(std::equal(pcm.begin(), pcm.end(), at)) << "an output that is not a stretch of the source";
        starts.push_back(static_cast<double>(first / albumtest::PcmFrameBytes) * 1000.0 / Rate);
        ends.push_back(starts.back() + static_cast<double>(pcm.size() / albumtest::PcmFrameBytes) * 1000.0 / Rate);
        from = first + albumtest::PcmFrameBytes;
      }
      totalMs_ = static_cast<double>(timeline.size() / albumtest::PcmFrameBytes) * 1000.0 / Rate;
      return;
    }
    if (GetParam() == Format::Ogg) return FindOggOutputs(outputs, starts, ends);
    std::vector<fs::path> all = outputs;
    all.insert(all.begin(), album_.Audio);
    const auto hashes = albumtest::PacketHashes(all);
    std::vector<std::string> timeline = hashes[0];
    timeline.insert(timeline.end(), hashes[0].begin(), hashes[0].end());
    // An MP3 frame's place on the decoded (gapless) timeline, which starts the decoder's
    // lead into the frames' decode.
    const double leadMs = static_cast<double>(testsupport::Mp3DecoderLead(album_.Audio)) * 1000.0 / Rate;
    const auto inFile = [&](size_t k) { return std::max(0.0, static_cast<double>(k) * CodecFrameMs() - leadMs); };
    const auto frameMs = [&](size_t k) {
      return k < hashes[0].size() ? inFile(k) : fileMs_ + inFile(k - hashes[0].size());
    };
    size_t from = 0;
    for (size_t i = 1; i < hashes.size(); ++i) {
      const auto& frames = hashes[i];
      ASSERT_GE(frames.size(), 3u);
      const auto at = std::search(timeline.begin() + static_cast<std::ptrdiff_t>(from), timeline.end(), frames.begin(),
                                  frames.end());
      ASSERT_NE(at, timeline.end()) << "an output that is not a run of source frames";
      const auto first = static_cast<size_t>(at - timeline.begin());
      starts.push_back(frameMs(first));
      ends.push_back(frameMs(first + frames.size()));
      from = first + 1;
    }
    totalMs_ = frameMs(timeline.size());
  }

  // The same for Ogg outputs from ffmpeg's packet positions: an output is a run of the
  // source's packets (a chained one's later links too, whose headers ffmpeg lists as
  // packets of no duration), which plays from the end of its first packet to the end of its
  // last. The runs are kept: with the gaps added they must follow each other.
  void FindOggOutputs(const std::vector<fs::path>& outputs, std::vector<double>& starts, std::vector<double>& ends) {
    std::vector<fs::path> all = outputs;
    all.insert(all.begin(), album_.Audio);
    const auto packets = albumtest::FramePackets(all);
    const auto& source = packets[0];
    ASSERT_FALSE(source.empty());
    const int64_t fileSamples = source.back().Pts + source.back().Duration;
    EXPECT_NEAR(fileSamples * 1000.0 / Rate, fileMs_, 0.001) << "the FILE's length is what players play";
    std::vector<std::string> timeline;
    for (int copy = 0; copy < 2; ++copy)
      for (const auto& packet : source) timeline.push_back(packet.Hash);
    const auto endMs = [&](size_t k) {
      const auto& packet = source[k % source.size()];
      return (static_cast<double>(k / source.size() * fileSamples + packet.Pts + packet.Duration)) * 1000.0 / Rate;
    };
    size_t from = 0;
    for (size_t i = 1; i < packets.size(); ++i) {
      std::vector<std::string> run;
      for (const auto& packet : packets[i])
        if (packet.Duration > 0) run.push_back(packet.Hash);
      ASSERT_GE(run.size(), 3u);
      const auto at = std::search(timeline.begin() + static_cast<std::ptrdiff_t>(from), timeline.end(), run.begin(),
                                  run.end());
      ASSERT_NE(at, timeline.end()) << "an output that is not a run of source packets";
      const auto first = static_cast<size_t>(at - timeline.begin());
      starts.push_back(endMs(first));
      ends.push_back(endMs(first + run.size() - 1));
      runs_.push_back({first, first + run.size()});
      from = first + 1;
    }
    totalMs_ = endMs(timeline.size() - 1);
    oggPackets_ = timeline.size();
    // The joint of a chained output decodes as its two FILEs do, sample for sample.
    const auto decoded = testsupport::Run("for f in" + Listed(outputs) +
                                          "; do oggdec -Q -R -o - \"$f\" | wc -c; done");
    std::istringstream counts(decoded.output);
    for (size_t i = 0; i < outputs.size(); ++i) {
      long long bytes = -1;
      counts >> bytes;
      EXPECT_NEAR(static_cast<double>(bytes / albumtest::PcmFrameBytes) * 1000.0 / Rate, ends[i] - starts[i], 0.001)
          << outputs[i].filename().string();
    }
  }

  static std::string Listed(const std::vector<fs::path>& files) {
    std::string list;
    for (const fs::path& file : files) list += " " + testsupport::ShellQuote(file.string());
    return list;
  }

  void CheckMode(Gaps gaps) {
    SplitChoices choices = albumtest::DefaultChoices();
    choices.AddGaps = gaps != Gaps::Off;
    choices.InvertGaps = gaps == Gaps::Inverted;
    choices.Config.Values.CueComment = false;
    choices.Config.NewCueEncoding = TE_Ansi;
    const fs::path out = dir_ / (gaps == Gaps::Off ? "off" : gaps == Gaps::Added ? "added" : "inverted");
    const albumtest::SplitOutcome outcome = albumtest::SplitAlbum(opened_, out, choices, false);
    ASSERT_EQ(outcome.Written.size(), static_cast<size_t>(TrackTotal));
    EXPECT_EQ(outcome.Failures.Count(), 0);
    std::vector<fs::path> outputs;
    for (const auto& path : outcome.Written) outputs.push_back(fs::path(U8(path)));
    std::vector<double> starts;
    std::vector<double> ends;
    runs_.clear();
    FindOutputs(outputs, starts, ends);
    ASSERT_EQ(starts.size(), outputs.size());

    CUE_SheetParser sheet;
    ASSERT_TRUE(sheet.Parse(outcome.NewSheet, 1252, TE_Detect));
    std::vector<std::string> files;
    const std::vector<WrittenTrack> tracks = ReadNewSheet(sheet, files);
    ASSERT_EQ(files.size(), outputs.size());
    for (size_t f = 0; f < files.size(); ++f) EXPECT_EQ(files[f], outputs[f].filename().string());
    ASSERT_EQ(tracks.size(), static_cast<size_t>(TrackTotal));

    for (int t = 1; t <= TrackTotal; ++t) {
      SCOPED_TRACE("track " + std::to_string(t));
      const WrittenTrack& written = tracks[static_cast<size_t>(t - 1)];
      EXPECT_EQ(written.Number, t);
      std::vector<int> numbers;
      for (const WrittenIndex& index : written.Indexes) {
        numbers.push_back(index.Number);
        if (index.Number == 1) {
          // Or in the one before, when a cut on a frame start left its place to that one.
          EXPECT_TRUE(index.File == t - 1 || index.File == t - 2) << "INDEX 01 lies in output " << index.File + 1;
        }
        const auto source = std::find_if(std::begin(SourceIndexes), std::end(SourceIndexes), [&](const SourceIndex& s) {
          return s.Track == t && s.Number == index.Number;
        });
        ASSERT_NE(source, std::end(SourceIndexes)) << "INDEX " << index.Number << " has no source";
        ASSERT_GE(index.File, 0);
        ASSERT_LT(index.File, static_cast<int>(starts.size()));
        // The place the index names, against the place of its source index: the same up to
        // the rounding to CD frames, or the output's start when a cut on a frame start left
        // the index's place to the output before.
        const double error = starts[static_cast<size_t>(index.File)] + index.Frames * 1000.0 / 75.0 - SourceMs(*source);
        const bool clamped = index.Frames == 0 && error > 0 && error < CodecFrameMs() + HalfCdFrameMs;
        EXPECT_TRUE(std::fabs(error) <= HalfCdFrameMs || clamped)
            << "INDEX " << index.Number << " is " << error << " ms from its place";
      }
      // With the gaps left out a pregap's start may still lie in an output: at the end of the
      // one before (a track that runs on into the next FILE, or a cut on a frame start), when
      // that holds half a CD frame of it or more.
      const auto gap = std::find_if(std::begin(SourceIndexes), std::end(SourceIndexes),
                                    [&](const SourceIndex& s) { return s.Track == t && s.Number == 0; });
      const bool hasPregap = gap != std::end(SourceIndexes);
      bool pregapHeld = gaps != Gaps::Off;
      for (size_t o = 0; hasPregap && o < starts.size(); ++o)
        pregapHeld = pregapHeld || (SourceMs(*gap) >= starts[o] - HalfCdFrameMs && SourceMs(*gap) < ends[o] - HalfCdFrameMs);
      std::vector<int> expected;
      for (const SourceIndex& s : SourceIndexes) {
        if (s.Track == t && (s.Number != 0 || pregapHeld)) expected.push_back(s.Number);
      }
      EXPECT_EQ(numbers, expected);
      // A pregap that no output holds is one that players make up.
      EXPECT_EQ(written.Pregap > 0, hasPregap && !pregapHeld);
    }

    if (gaps != Gaps::Off && GetParam() == Format::Ogg) {
      // The outputs hold every packet of the source once (the first of each only primes
      // its decoder, so its samples are played by none).
      ASSERT_EQ(runs_.size(), outputs.size());
      EXPECT_EQ(runs_.front().first, 0u);
      for (size_t i = 1; i < runs_.size(); ++i) EXPECT_EQ(runs_[i].first, runs_[i - 1].second) << "output " << i;
      EXPECT_EQ(runs_.back().second, oggPackets_) << "both FILEs to their ends";
    } else if (gaps != Gaps::Off) {
      // Played in order, the outputs hold every sample of the source once.
      EXPECT_NEAR(starts.front(), 0.0, 0.001);
      for (size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i], ends[i - 1], 0.001) << "output " << i;
      EXPECT_NEAR(ends.back(), totalMs_, 0.001);
    }

    // libcue follows a track into the next FILE only for an INDEX 01 00:00:00 after a pregap
    // in the FILE before; where a cut on a frame start leaves a track's start, or all of a
    // pregap, to the output before, the sheet lists the track there and libcue reads such
    // tracks otherwise. WAVE is cut where the tracks start.
    if (albumtest::HaveLibcueHelper() && GetParam() == Format::Wave) {
      // libcue finds every track in the FILE of its INDEX 01, at the same start, with the
      // same INDEX 00 (in the FILE before, for a pregap at the end of the output before) and
      // the same PREGAP.
      const albumtest::LibcueSheet read = albumtest::ReadWithLibcue(fs::path(U8(outcome.NewSheet)));
      EXPECT_EQ(read.Complaints, "");
      ASSERT_EQ(read.Tracks.size(), tracks.size());
      for (size_t t = 0; t < tracks.size(); ++t) {
        SCOPED_TRACE("libcue, track " + std::to_string(t + 1));
        const WrittenIndex* index0 = nullptr;
        const WrittenIndex* index1 = nullptr;
        for (const WrittenIndex& index : tracks[t].Indexes) {
          if (index.Number == 0) index0 = &index;
          if (index.Number == 1) index1 = &index;
        }
        ASSERT_NE(index1, nullptr);
        EXPECT_EQ(read.Tracks[t].File, files[static_cast<size_t>(index1->File)]);
        EXPECT_EQ(read.Tracks[t].Start, index1->Frames);
        EXPECT_EQ(read.Tracks[t].Index0, index0 ? index0->Frames : -1);
        // libcue's pregap: the PREGAP, or the stretch from INDEX 00 to INDEX 01 in one FILE.
        long pregap = tracks[t].Pregap;
        if (index0 && index0->File == index1->File) pregap = index1->Frames - index0->Frames;
        EXPECT_EQ(read.Tracks[t].Pregap, pregap);
      }
    }

    if (GetParam() == Format::Mp3 || GetParam() == Format::Mp3Vbr) CheckDurations(outputs);
  }

  // ffprobe's duration of each MP3 output is its frame count times the samples of a frame:
  // the Xing or Info frame tells it.
  void CheckDurations(const std::vector<fs::path>& outputs) {
    std::string list;
    for (const fs::path& file : outputs) list += " " + testsupport::ShellQuote(file.string());
    const auto probed = testsupport::Run("for f in" + list +
                                         "; do ffprobe -v error -show_entries format=duration -of csv=p=0 \"$f\"; done");
    const auto frames = albumtest::PacketHashes(outputs);
    std::istringstream lines(probed.output);
    for (size_t i = 0; i < outputs.size(); ++i) {
      SCOPED_TRACE(outputs[i].filename().string());
      double seconds = -1;
      lines >> seconds;
      EXPECT_NEAR(seconds, static_cast<double>(frames[i].size()) * 1152 / Rate, 0.0001);
    }
  }

  double fileMs_ = 0;
  double totalMs_ = 0;  // the source's time line
  std::vector<std::pair<size_t, size_t>> runs_;  // Ogg: each output's packets on the time line
  size_t oggPackets_ = 0;                        // Ogg: the packets of the time line
};

TEST_P(NewSheetPlaces, EveryIndexNamesWhereItsAudioIs) {
  for (Gaps gaps : {Gaps::Off, Gaps::Added, Gaps::Inverted}) {
    SCOPED_TRACE(gaps == Gaps::Off ? "gaps left out" : gaps == Gaps::Added ? "gaps added" : "gaps inverted");
    CheckMode(gaps);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, NewSheetPlaces,
                         ::testing::Values(Format::Wave, Format::Flac, Format::Mp3, Format::Mp3Vbr, Format::Ogg),
                         [](const ::testing::TestParamInfo<Format>& info) { return albumtest::NameOf(info.param); });

}  // namespace
