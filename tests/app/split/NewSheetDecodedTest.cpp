// Where a decoder puts the audio of each output, against the new sheet and the frame rule.
// Each output is located in ffmpeg's decode of its source by its own decode (the place where
// the two agree best, from the output's third frame on), so nothing of our own measures it.
//
// - The new sheet: every INDEX lies within one CD frame of the place where the named
//   output's decode holds that index's audio, and no PREGAP stands for audio that an output
//   holds; for WAVE, FLAC of 4608-sample blocks (where an output starts more than a CD frame
//   after its track), MP3 at a constant and a variable bit rate (whose decode starts by the
//   encoder's and decoder's delay before the frames' positions), and a WMA file of a
//   Windows Media encoder.
// - MP3 albums at 44.1 kHz, 24 kHz (MPEG 2) and 11.025 kHz (MPEG 2.5), constant and variable
//   bit rate: every output begins with the frame that the frame rule gives on the decoded
//   timeline, the first frame whose decoded start is not before the track's first sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <utility>
#include <string>
#include <vector>

#include "baselib/cue/CUE_SheetParser.h"
#include "tests/app/split/AlbumSplitTest.h"
#include "tests/app/split/SplitRunner.h"
#include "tests/common/Mp3Lead.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::U8;

enum class Gaps { Off, Added, Inverted };
const Gaps AllGaps[] = {Gaps::Off, Gaps::Added, Gaps::Inverted};
const char* NameOf(Gaps gaps) { return gaps == Gaps::Off ? "off" : gaps == Gaps::Added ? "added" : "inverted"; }

// A source index: track, index number, seconds.
struct SheetIndex {
  int Track;
  int Number;
  double Seconds;
};

struct Sheet {
  std::string Text;  // with %AUDIO% for the audio file
  std::vector<SheetIndex> Indexes;
};

std::string SheetText(const std::vector<SheetIndex>& indexes) {
  std::string text = "FILE \"%AUDIO%\" WAVE\r\n";
  int track = 0;
  for (const SheetIndex& index : indexes) {
    if (index.Track != track) {
      track = index.Track;
      text += "  TRACK 0" + std::to_string(track) + " AUDIO\r\n";
    }
    const long frames = std::lround(index.Seconds * 75);
    char time[16];
    std::snprintf(time, sizeof time, "%02ld:%02ld:%02ld", frames / 75 / 60, frames / 75 % 60, frames % 75);
    text += "    INDEX 0" + std::to_string(index.Number) + " " + time + "\r\n";
  }
  return text;
}

Sheet MakeSheet(std::vector<SheetIndex> indexes) { return Sheet{SheetText(indexes), std::move(indexes)}; }

// Tracks at 0, 5 s and 8 s; track 3's pregap from 5.0533 s, so that with 4608-sample
// blocks the output before track 3's begins inside that pregap.
const Sheet ShortTrackSheet = MakeSheet({{1, 1, 0.0}, {2, 1, 5.0}, {3, 0, 5.0 + 4 / 75.0}, {3, 1, 8.0}});
// Pregaps and starts in the middle of frames.
const Sheet AlbumSheet = MakeSheet({{1, 1, 0.0}, {2, 0, 2 + 50 / 75.0}, {2, 1, 3 + 37 / 75.0},
                                    {3, 0, 6 + 20 / 75.0}, {3, 1, 7 + 11 / 75.0}});

double IndexSeconds(const Sheet& sheet, int track, int number) {
  for (const SheetIndex& index : sheet.Indexes)
    if (index.Track == track && index.Number == number) return index.Seconds;
  return -1;
}
// Where a track's output begins in the source, as the sheet says: at its pregap with the
// gaps added, else at INDEX 01.
double TrackStartSeconds(const Sheet& sheet, int track, Gaps gaps) {
  const double pregap = IndexSeconds(sheet, track, 0);
  return gaps == Gaps::Added && pregap >= 0 ? pregap : IndexSeconds(sheet, track, 1);
}
int TrackCount(const Sheet& sheet) { return sheet.Indexes.back().Track; }

// The first channel of each file as ffmpeg decodes it, 16-bit, at the file's own rate; one
// tool run for the whole list.
std::vector<std::vector<int16_t>> DecodeFirstChannel(const std::vector<fs::path>& files, const fs::path& folder) {
  std::string list;
  for (const fs::path& file : files) list += " " + testsupport::ShellQuote(file.string());
  const fs::path out = folder / "decoded";
  fs::create_directories(out);
  testsupport::Run("n=0; for f in" + list + "; do ffmpeg -nostdin -v error -y -i \"$f\" -f s16le -ac 2 " +
                   testsupport::ShellQuote(out.string()) + "/$n.pcm; n=$((n+1)); done");
  std::vector<std::vector<int16_t>> decoded;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::vector<uint8_t> bytes = testsupport::ReadBytes(out / (std::to_string(i) + ".pcm"));
    std::vector<int16_t> samples(bytes.size() / 4);
    for (size_t k = 0; k < samples.size(); ++k)
      samples[k] = static_cast<int16_t>(bytes[4 * k] | bytes[4 * k + 1] << 8);
    decoded.push_back(std::move(samples));
  }
  fs::remove_all(out);
  return decoded;
}

// The sample of the source's decode at which the output's decode begins: the offset in
// [from, to] where the output, from its third frame on, agrees best with the source;
// checked in steps first, then sample by sample around the best step.
int64_t Locate(const std::vector<int16_t>& source, const std::vector<int16_t>& output, int64_t from, int64_t to) {
  const int64_t skip = std::min<int64_t>(3 * 1152, static_cast<int64_t>(output.size()) / 4);
  const int64_t length = std::min<int64_t>(4096, static_cast<int64_t>(output.size()) - skip);
  if (length <= 0) return std::numeric_limits<int64_t>::min();
  from = std::max(from, -skip);
  to = std::min(to, static_cast<int64_t>(source.size()) - skip - length);
  const auto distance = [&](int64_t offset, int64_t step) {
    double sum = 0;
    for (int64_t k = 0; k < length; k += step) {
      const double d = static_cast<double>(source[static_cast<size_t>(offset + skip + k)]) -
                       static_cast<double>(output[static_cast<size_t>(skip + k)]);
      sum += d * d;
    }
    return sum;
  };
  const auto best = [&](int64_t a, int64_t b, int64_t step) {
    int64_t found = a;
    double least = std::numeric_limits<double>::max();
    for (int64_t offset = std::max(a, from); offset <= std::min(b, to); ++offset) {
      const double d = distance(offset, step);
      if (d < least) {
        least = d;
        found = offset;
      }
    }
    return found;
  };
  const int64_t rough = best(from, to, 8);
  return best(rough - 64, rough + 64, 1);
}

struct Source {
  const char* Name;
  std::string Extension;
  int Rate;
  std::string Make;  // shell command from src.wav (at Rate) to the audio file, $OUT
  std::string Fixture;  // or a real file of the shared fixtures
};
void PrintTo(const Source& source, std::ostream* out) { *out << source.Name; }

class DecodedPlaces : public albumtest::AlbumSplitTest {
 protected:
  // Makes the album once for every gap mode; false with the reason when it cannot be made.
  bool MakeAlbum(const Source& source, const Sheet& sheet) {
    for (const char* tool : {"ffmpeg", "flac", "lame"}) {
      if (!testsupport::HaveTool(tool)) return Skip(std::string(tool) + " missing");
    }
    rate_ = source.Rate;
    album_.Folder = dir_ / source.Name;
    fs::create_directories(album_.Folder);
    album_.Audio = album_.Folder / ("album." + source.Extension);
    if (!source.Fixture.empty()) {
      const fs::path fixture = testsupport::SharedFixtures() / source.Fixture;
      if (!fs::exists(fixture)) return Skip(source.Fixture + " is not among the shared fixtures");
      fs::copy_file(fixture, album_.Audio);
    } else {
      const fs::path wav = album_.Folder / "src.wav";
      const std::string rate = std::to_string(source.Rate);
      const auto made = testsupport::Run(
          "ffmpeg -nostdin -v error -y -f lavfi -i \"aevalsrc='0.3*sin(2*PI*(300+100*floor(t/2))*t)+0.2*random(1)':s=" +
          rate + ":d=10.5\" -ac 2 -c:a pcm_s16le " + testsupport::ShellQuote(wav.string()) + " && OUT=" +
          testsupport::ShellQuote(album_.Audio.string()) + " && IN=" + testsupport::ShellQuote(wav.string()) + " && " +
          source.Make);
      if (made.exitCode != 0 || !fs::exists(album_.Audio)) return Skip("the source could not be made: " + made.output);
    }
    album_.Ok = true;
    sourceDecode_ = DecodeFirstChannel({album_.Audio}, album_.Folder)[0];
    return !sourceDecode_.empty() && UseSheet(sheet);
  }

  // Opens the album with another sheet.
  bool UseSheet(const Sheet& sheet) {
    std::string text = sheet.Text;
    text.replace(text.find("%AUDIO%"), 7, album_.Audio.filename().string());
    album_.Sheet = album_.Folder / ("album" + std::to_string(++sheets_) + ".cue");
    testsupport::WriteText(album_.Sheet, text);
    opened_ = albumtest::OpenedAlbum();
    return albumtest::OpenAlbum(album_, opened_);
  }

  bool Skip(const std::string& why) {
    skipped_ = why;
    return false;
  }

  struct Split {
    std::vector<fs::path> Outputs;
    std::vector<int64_t> Starts;   // where each output's decode begins in the source's
    std::vector<int64_t> Lengths;  // samples of each output's decode
    std::u16string NewSheet;
  };

  // Splits with the gap mode and locates every output near the place its track begins.
  Split SplitAndLocate(const Sheet& sheet, Gaps gaps) {
    SplitChoices choices = albumtest::DefaultChoices();
    choices.AddGaps = gaps != Gaps::Off;
    choices.InvertGaps = gaps == Gaps::Inverted;
    choices.Config.Values.CueComment = false;
    choices.Config.NewCueEncoding = TE_Ansi;
    const albumtest::SplitOutcome outcome =
        albumtest::SplitAlbum(opened_, album_.Folder / (NameOf(gaps) + std::to_string(sheets_)), choices, false);
    Split split;
    split.NewSheet = outcome.NewSheet;
    for (const auto& path : outcome.Written) split.Outputs.push_back(fs::path(U8(path)));
    EXPECT_EQ(split.Outputs.size(), static_cast<size_t>(TrackCount(sheet)));
    const auto decoded = DecodeFirstChannel(split.Outputs, album_.Folder);
    for (size_t i = 0; i < decoded.size(); ++i) {
      const double near = TrackStartSeconds(sheet, static_cast<int>(i) + 1, gaps) * rate_;
      // A WMA packet lasts up to about 0.4 s: its output may begin that far after its track.
      const int64_t slack = rate_ / 2;
      split.Starts.push_back(Locate(sourceDecode_, decoded[i], static_cast<int64_t>(near) - slack,
                                    static_cast<int64_t>(near) + slack));
      split.Lengths.push_back(static_cast<int64_t>(decoded[i].size()));
    }
    return split;
  }

  // Every INDEX of the new sheet within one CD frame of its audio in the output it names;
  // a PREGAP only for a pregap that no output holds.
  void CheckNewSheet(const Sheet& sheet, const Split& split) {
    CUE_SheetParser written;
    ASSERT_TRUE(written.Parse(split.NewSheet, 1252, TE_Detect));
    ASSERT_EQ(written.FileCount(), static_cast<int>(split.Outputs.size()));
    const double cdFrame = rate_ / 75.0;
    for (int f = 0; f < written.FileCount(); ++f) {
      const CUE_File& file = *written.GetFile(f);
      EXPECT_EQ(U8(file.Name.Path), split.Outputs[static_cast<size_t>(f)].filename().string());
      for (const auto& track : file.Tracks) {
        SCOPED_TRACE("track " + std::to_string(track->Number));
        for (const auto& index : track->Indexes) {
          const size_t named = static_cast<size_t>(f + (index->InNextFile ? 1 : 0));
          ASSERT_LT(named, split.Starts.size());
          const double expected = IndexSeconds(sheet, track->Number, index->Number);
          ASSERT_GE(expected, 0) << "INDEX " << index->Number << " is not in the source";
          const double at = static_cast<double>(split.Starts[named]) + index->Time.GetFrames() * cdFrame;
          if (const auto hole = Hole(split, expected * rate_)) {
            // Its audio is in no output (the unit that holds it went to a pregap that was left
            // out, or a WMA decoder cannot give the frame that ends in an output's first
            // superframe): the index names an edge of that hole.
            EXPECT_GE(at, hole->first - cdFrame) << "INDEX " << index->Number << " of audio that no output holds";
            EXPECT_LE(at, hole->second + cdFrame) << "INDEX " << index->Number << " of audio that no output holds";
            continue;
          }
          EXPECT_LE(std::fabs(at - expected * rate_), cdFrame)
              << "INDEX " << index->Number << " is " << (at - expected * rate_) / cdFrame << " CD frames from its audio";
        }
        if (track->Pregap.GetFrames() <= 0) continue;
        const double from = IndexSeconds(sheet, track->Number, 0) * rate_;
        const double to = IndexSeconds(sheet, track->Number, 1) * rate_;
        for (size_t o = 0; o < split.Starts.size(); ++o) {
          const double held = std::min(to, static_cast<double>(split.Starts[o] + split.Lengths[o])) -
                              std::max(from, static_cast<double>(split.Starts[o]));
          EXPECT_LE(held, cdFrame) << "a PREGAP for audio that output " << o + 1 << " holds";
        }
      }
    }
  }

  // The stretch between two outputs (or before the first) that holds the sample; none when
  // an output holds it.
  static std::optional<std::pair<double, double>> Hole(const Split& split, double sample) {
    double before = 0;
    double after = std::numeric_limits<double>::max();
    for (size_t o = 0; o < split.Starts.size(); ++o) {
      const double start = static_cast<double>(split.Starts[o]);
      const double end = start + static_cast<double>(split.Lengths[o]);
      if (sample >= start && sample < end) return std::nullopt;
      if (end <= sample) before = std::max(before, end);
      if (start > sample) after = std::min(after, start);
    }
    return std::make_pair(before, after);
  }

  int rate_ = 44100;
  int sheets_ = 0;
  std::vector<int16_t> sourceDecode_;
  std::string skipped_;
};

class NewSheetDecoded : public DecodedPlaces, public ::testing::WithParamInterface<Source> {};

TEST_P(NewSheetDecoded, EveryIndexLiesWhereTheNamedOutputHoldsItsAudio) {
  if (!MakeAlbum(GetParam(), ShortTrackSheet)) GTEST_SKIP() << skipped_;
  // Inverted, track 2 holds track 3's pregap; else it lasts 53 ms, less than a FLAC block.
  {
    SCOPED_TRACE("a track shorter than a unit before a pregap, gaps inverted");
    CheckNewSheet(ShortTrackSheet, SplitAndLocate(ShortTrackSheet, Gaps::Inverted));
  }
  ASSERT_TRUE(UseSheet(AlbumSheet));
  for (Gaps gaps : AllGaps) {
    SCOPED_TRACE(std::string("pregaps in the middle of units, gaps ") + NameOf(gaps));
    CheckNewSheet(AlbumSheet, SplitAndLocate(AlbumSheet, gaps));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, NewSheetDecoded,
    ::testing::Values(Source{"Wave", "wav", 44100, "cp \"$IN\" \"$OUT\"", ""},
                      Source{"Flac4608", "flac", 48000, "flac -s --blocksize=4608 -o \"$OUT\" \"$IN\"", ""},
                      Source{"Mp3Cbr", "mp3", 44100, "lame --quiet -b 128 \"$IN\" \"$OUT\"", ""},
                      Source{"Mp3Vbr", "mp3", 44100, "lame --quiet -V 2 \"$IN\" \"$OUT\"", ""},
                      Source{"WmaOfAWindowsEncoder", "wma", 44100, "", "wmfsdk9-128k.wma"}),
    [](const ::testing::TestParamInfo<Source>& info) { return std::string(info.param.Name); });

// Samples per frame and the decoder's lead (the encoder's delay that the LAME tag gives,
// and the decoder's 529) of each MP3 album.
struct Mp3Album {
  Source Made;
  int64_t FrameSamples;
};
void PrintTo(const Mp3Album& album, std::ostream* out) { *out << album.Made.Name; }

class Mp3DecodedFrames : public DecodedPlaces, public ::testing::WithParamInterface<Mp3Album> {};

TEST_P(Mp3DecodedFrames, EveryTrackBeginsWithTheFrameTheRuleGivesOnTheDecodedTimeline) {
  if (!MakeAlbum(GetParam().Made, AlbumSheet)) GTEST_SKIP() << skipped_;
  const int64_t lead = testsupport::Mp3DecoderLead(album_.Audio);
  ASSERT_GT(lead, 529) << "the source has a LAME tag";
  const int64_t n = GetParam().FrameSamples;
  for (Gaps gaps : AllGaps) {
    SCOPED_TRACE(std::string("gaps ") + NameOf(gaps));
    const Split split = SplitAndLocate(AlbumSheet, gaps);
    for (size_t i = 0; i < split.Starts.size(); ++i) {
      SCOPED_TRACE("track " + std::to_string(i + 1));
      const int64_t first = std::llround(TrackStartSeconds(AlbumSheet, static_cast<int>(i) + 1, gaps) * rate_);
      // The first frame whose start on the decoded timeline is not before the track's.
      int64_t k = 0;
      while (std::max<int64_t>(0, k * n - lead) < first) ++k;
      // The output of the source's first frame drops the lead as the source does.
      EXPECT_EQ(split.Starts[i], k == 0 ? 0 : k * n - lead);
    }
    CheckNewSheet(AlbumSheet, split);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rates, Mp3DecodedFrames,
    ::testing::Values(Mp3Album{{"Cbr44k", "mp3", 44100, "lame --quiet -b 128 \"$IN\" \"$OUT\"", ""}, 1152},
                      Mp3Album{{"Vbr44k", "mp3", 44100, "lame --quiet -V 2 \"$IN\" \"$OUT\"", ""}, 1152},
                      Mp3Album{{"Cbr24k", "mp3", 24000, "lame --quiet -b 64 \"$IN\" \"$OUT\"", ""}, 576},
                      Mp3Album{{"Vbr24k", "mp3", 24000, "lame --quiet -V 4 \"$IN\" \"$OUT\"", ""}, 576},
                      Mp3Album{{"Cbr11k", "mp3", 11025, "lame --quiet -b 32 \"$IN\" \"$OUT\"", ""}, 576},
                      Mp3Album{{"Vbr11k", "mp3", 11025, "lame --quiet -V 6 \"$IN\" \"$OUT\"", ""}, 576}),
    [](const ::testing::TestParamInfo<Mp3Album>& info) { return std::string(info.param.Made.Name); });

}  // namespace
