// One rule for a source that is cut short or damaged, for every format, checked with the
// formats' own tools. A source of three 2-second tracks is made once per format; each case
// splits it twice more: cut off at 60 % (inside track 2) and with a damaged stretch in
// track 2 (see SourceDamage.h). A format joins the table with one row: how to make it,
// how its own tool decodes it strictly, its unit, and how to damage it. Musepack, which no
// tool here writes in the stream version we cut, is made bit by bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "audio/Audio_SplitReport.h"
#include "audio/ape/Ape_Library.h"
#include "tests/audio/SourceDamage.h"
#include "tests/audio/SplitSheet.h"
#include "tests/audio/ape/ApeTestSupport.h"
#include "tests/audio/mpc/Sv7Synth.h"
#include "tests/common/BuildTreeFixture.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadBytes;
using testsupport::ShellQuote;
using testsupport::WriteBytes;
using Bytes = std::vector<uint8_t>;
using sourcedamage::Find;
using sourcedamage::Zero;
using sourcedamage::ZeroInsideTtaFrame;
using sourcedamage::ZeroInsideUnitAfter;

constexpr int Rate = 44100;
constexpr size_t SampleBytes = 4;  // stereo, 16 bits
// Two sweeps, one per channel: no stretch of it is silent.
constexpr const char* SourceSynth = " synth 6 sine 200-2000 sine 300-3000 gain -3";

// Zeros in the body of an Ogg page whose packets all end inside track 2, by the granule
// positions of that page and the one before it.
bool ZeroInsideOggPageOfTrack2(Bytes& data) {
  int64_t previous = -1;
  for (size_t at = Find(data, "OggS", 0); at != std::string::npos && at + 27 <= data.size();) {
    int64_t granule = 0;
    for (int i = 7; i >= 0; --i) granule = granule << 8 | data[at + 6 + static_cast<size_t>(i)];
    const size_t segments = data[at + 26];
    if (at + 27 + segments > data.size()) return false;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += data[at + 27 + i];
    if (previous >= 2 * Rate && granule <= 4 * Rate && body > 64) return Zero(data, at + 27 + segments + body / 2, 32);
    if (granule >= 0) previous = granule;
    at = Find(data, "OggS", at + 27 + segments + body);
  }
  return false;
}

// A thousand foreign bytes between two frames of a 128 kbit/s MPEG-1 Layer III stream
// after its middle: no frame is lost, the frames around them are whole.
bool InsertBetweenMp3Frames(Bytes& data) {
  for (size_t p = Find(data, "\xFF\xFB", data.size() / 2); p != std::string::npos; p = Find(data, "\xFF\xFB", p + 1)) {
    if (p + 3 >= data.size()) break;
    const size_t length = 417 + ((data[p + 2] >> 1) & 1);
    if (p + length + 1 < data.size() && data[p + length] == 0xFF && data[p + length + 1] == 0xFB) {
      data.insert(data.begin() + static_cast<std::ptrdiff_t>(p), 1000, uint8_t{0x55});
      return true;
    }
  }
  return false;
}

struct FormatRow {
  std::string Name;                // also the extension
  std::vector<std::string> Tools;  // the tools that must be there
  // Shell commands with {in} and {out}: the encoder from the source WAVE, and the strict
  // decoder to raw 16-bit stereo, which prints nothing and succeeds only on a sound file.
  std::string Encode;
  std::string Decode;
  std::string Harmless;  // a text that marks a decoder's line as no complaint
  // The same tool decoding as much as it can of a damaged file; empty: Decode does.
  std::string Lenient;
  int64_t Unit;   // samples of the format's unit (frame, block, page): how far lengths may differ
  bool Lossless;  // decodes to the source's samples
  bool Silences;  // a damaged stretch decodes as silence of its own length
  // Damages the file's bytes inside track 2; null for a format with no checks that could
  // tell damage from audio, or whose damage no strict decoder passes (told in its own tests).
  std::function<bool(Bytes&)> Damage;
  // Samples by which a track's place on the source's decoded timeline and the decoder's own
  // start of the track may differ (an MP3 track placed after the LAME tag's delay and the
  // decoder's, which lame's decode of a track without the tag counts otherwise).
  int64_t Lead = 0;
  // Whether the format can be cut here beyond its tools (APE: our codec library loaded);
  // null: it can.
  std::function<bool()> Ready = nullptr;
  // Makes the source in code, where no tool encodes the format (Encode then says how, for
  // the fixture's recipe); null: Encode makes it.
  std::function<bool(const fs::path& out)> Make = nullptr;
};

std::ostream& operator<<(std::ostream& out, const FormatRow& row) { return out << row.Name; }

std::string Fill(std::string command, const fs::path& in, const fs::path& out) {
  for (const auto& [key, value] : {std::pair{std::string("{in}"), in}, std::pair{std::string("{out}"), out}}) {
    for (size_t at; (at = command.find(key)) != std::string::npos;)
      command.replace(at, key.size(), ShellQuote(value.string()));
  }
  return command;
}

const std::vector<FormatRow>& Rows() {
  static const std::string FlacDecode = "flac -d -s -f --force-raw-format --endian=little --sign=signed -o {out} {in}";
  static const std::vector<FormatRow> rows = {
      {"flac",
       {"flac"},
       "flac -s -f --no-padding -o {out} {in}",
       FlacDecode,
       // A track is copied without decoding, so it cannot have the source's MD5 signature.
       "cannot check MD5 signature",
       "flac -d -F" + FlacDecode.substr(7),
       4096,
       true,
       false,
       [](Bytes& data) { return Zero(data, data.size() / 2, 48); }},
      {"tta",
       {"ffmpeg"},
       "ffmpeg -nostdin -v error -y -i {in} -map_metadata -1 -fflags +bitexact -c:a tta {out}",
       "ffmpeg -nostdin -v error -xerror -err_detect crccheck+explode -y -i {in} -f s16le {out}",
       "",
       "ffmpeg -nostdin -v quiet -y -i {in} -f s16le {out}",
       46080,
       true,
       true,
       ZeroInsideTtaFrame},
      {"wv",
       {"wavpack", "wvunpack"},
       "wavpack -q -y --blocksize=11025 {in} -o {out}",
       "wvunpack -q -y -r {in} -o {out}",
       "",
       "",
       11025,
       true,
       true,
       ZeroInsideUnitAfter("wvpk", 100)},
      {"wav", {"sox"}, "cp {in} {out}", "sox -V1 {in} -t raw {out}", "", "", 1, true, false, nullptr},
      {"mp3",
       {"lame", "mp3val"},
       "lame --quiet -b 128 {in} {out}",
       "lame --decode --quiet -t {in} {out} && mp3val {in} | grep -E 'WARNING|ERROR' ; test $? -eq 1",
       "",
       // Two frames: lame takes the source's encoder delay and padding from its tag, which a
       // track cut on frame starts does not carry, and decodes part of the frame cut off.
       "lame --decode --quiet -t {in} {out}",
       2 * 1152,
       false,
       false,
       InsertBetweenMp3Frames,
       576 + 529},
      {"ogg",
       {"oggenc", "oggdec", "ogginfo"},
       "oggenc -Q -q 3 -o {out} {in}",
       "oggdec -Q -R -o {out} {in} && ogginfo {in} | grep -E 'WARNING|ERROR' ; test $? -eq 1",
       "",
       "oggdec -Q -R -o {out} {in}",
       2048,
       false,
       false,
       ZeroInsideOggPageOfTrack2},
      {"wma",
       {"ffmpeg", "ffprobe"},
       "ffmpeg -nostdin -v error -y -i {in} -c:a wmav2 -b:a 64k -packet_size 1000 -fflags +bitexact -flags +bitexact "
       "{out}",
       "ffmpeg -nostdin -v error -xerror -y -i {in} -f s16le {out}",
       "",
       "ffmpeg -nostdin -v quiet -y -i {in} -f s16le {out}",
       // A packet (about 5,500 samples) and the decoder's frame.
       8192,
       false,
       false,
       // A damaged packet is copied as it stands, which no strict decoder passes.
       nullptr},
      // A level whose frames hold 294,912 blocks: the whole source is one frame, so a cut
      // keeps only what the decoder takes from a partial frame.
      {"ape",
       {"java", "ffmpeg"},
       "java -jar /usr/share/java/jmac.jar c2000 {in} {out} >/dev/null",
       "ffmpeg -nostdin -v error -xerror -err_detect crccheck+explode -y -i {in} -f s16le {out}",
       "",
       "ffmpeg -nostdin -v quiet -y -i {in} -f s16le {out}",
       // ffmpeg keeps a partial frame in runs of 4,608 blocks.
       4608,
       true,
       false,
       // Damage anywhere makes the one frame, all three tracks, silence.
       nullptr,
       0,
       [] { return apetest::LoadOurLibrary(); }},
      {"mpc",
       {"ffmpeg"},
       "mpcsynth: 230 sound frames of stream version 7, seed 5",
       "ffmpeg -nostdin -v error -xerror -y -i {in} -f s16le {out}",
       "",
       "ffmpeg -nostdin -v quiet -y -i {in} -f s16le {out}",
       // Two frames, and the decoder's delay.
       2 * 1152 + 481,
       false,
       false,
       // A damaged frame is copied as it stands, which the decoder plays as noise.
       nullptr,
       0,
       nullptr,
       [](const fs::path& out) {
         mpcsynth::Stream stream;
         stream.Frames = 230;
         stream.Sound = true;
         stream.Seed = 5;
         testsupport::WriteBytes(out, mpcsynth::Make(stream).Bytes);
         return true;
       }},
  };
  return rows;
}

// Runs the commands in one shell: each one's exit status and what it printed.
struct Outcome {
  int Status = -1;
  std::string Printed;
};
std::vector<Outcome> RunEach(const std::vector<std::string>& commands) {
  std::string script;
  for (const std::string& command : commands) script += "( " + command + " ) 2>&1; echo \"@@$?\"\n";
  const auto run = testsupport::Run("sh -c " + ShellQuote(script), true);
  std::vector<Outcome> outcomes;
  size_t from = 0;
  for (size_t at; (at = run.output.find("@@", from)) != std::string::npos;) {
    const size_t end = run.output.find('\n', at);
    outcomes.push_back({std::atoi(run.output.c_str() + at + 2), run.output.substr(from, at - from)});
    from = end == std::string::npos ? run.output.size() : end + 1;
  }
  outcomes.resize(commands.size());
  return outcomes;
}

int64_t Samples(const Bytes& pcm) { return static_cast<int64_t>(pcm.size() / SampleBytes); }

const Audio_SplitReport* TrackReport(const splitsheet::SplitOutcome& split, int overall) {
  for (const auto& r : split.Reports)
    if (r.IsTrack() && r.OverallIndex == overall) return &r;
  return nullptr;
}

bool EndsEarlyFrom(const splitsheet::SplitOutcome& split, int trackIndex) {
  return std::any_of(split.Reports.begin(), split.Reports.end(), [trackIndex](const Audio_SplitReport& r) {
    return r.Status == SplitStatus::AudioEndsEarly && r.TrackIndex == trackIndex;
  });
}

class DamagedSourceSplit : public ::testing::TestWithParam<FormatRow> {
public:
  static void SetUpTestSuite() {
    if (!testsupport::HaveTool("sox")) return;
    std::string recipe = std::string("sox -R pcm.wav") + SourceSynth + "\n";
    // Which encoders were there decides which sources the folder holds.
    for (const FormatRow& row : Rows())
      recipe += row.Encode + (testsupport::HaveTool(row.Tools.front()) ? "\n" : " (missing)\n");
    Folder = testsupport::BuildTreeFixture("damage-sources", "three-tracks", recipe, [](const fs::path& made) {
      std::vector<std::string> commands = {"sox -R -n -r 44100 -c 2 -b 16 " + ShellQuote((made / "pcm.wav").string()) +
                                           SourceSynth};
      for (const FormatRow& row : Rows()) {
        if (!testsupport::HaveTool(row.Tools.front())) continue;
        if (row.Make) {
          if (!row.Make(made / ("source." + row.Name))) return false;
          continue;
        }
        commands.push_back(Fill(row.Encode, made / "pcm.wav", made / ("source." + row.Name)));
      }
      std::string script;
      for (const std::string& c : commands) script += c + " && ";
      const auto run = testsupport::Run("sh -c " + ShellQuote(script + "true"), true);
      EXPECT_EQ(run.exitCode, 0) << run.output;
      return run.exitCode == 0;
    });
  }

protected:
  void SetUp() override {
    REQUIRE_TOOL("sox");
    for (const std::string& tool : GetParam().Tools)
      if (!testsupport::HaveTool(tool)) GTEST_SKIP() << tool << " missing";
    ASSERT_FALSE(Folder.empty());
    if (GetParam().Ready) {
      ASSERT_TRUE(GetParam().Ready());
    }
  }
  void TearDown() override { UnloadApeLibrary(); }

  fs::path Source() const { return Folder / ("source." + GetParam().Name); }

  // Splits `file` (named like the source, in a folder of its own) along the three tracks.
  splitsheet::SplitOutcome SplitCopy(const std::string& name, const Bytes& bytes, int threads = 0) {
    const fs::path folder = Work / name;
    fs::create_directories(folder);
    const fs::path file = folder / ("album." + GetParam().Name);
    WriteBytes(file, bytes);
    splitsheet::SplitOptions options;
    options.MakeFolder = true;
    options.Threads = threads;
    return splitsheet::SplitFiles({{file, {{{1, 0}}, {{1, 150}}, {{1, 300}}}}}, folder / "out", options);
  }

  std::string Decode(const fs::path& in, const std::string& name, bool lenient = false) const {
    const FormatRow& row = GetParam();
    return Fill(lenient && !row.Lenient.empty() ? row.Lenient : row.Decode, in, Work / (name + ".raw"));
  }
  // What a strict decode printed beyond its harmless lines.
  std::string Complaints(const Outcome& decode) const {
    std::string complaints;
    std::istringstream lines(decode.Printed);
    for (std::string line; std::getline(lines, line);) {
      if (GetParam().Harmless.empty() || line.find(GetParam().Harmless) == std::string::npos) complaints += line + "\n";
    }
    return complaints;
  }
  void ExpectSound(const Outcome& decode) const {
    EXPECT_EQ(decode.Status, 0) << decode.Printed;
    EXPECT_EQ(Complaints(decode), "");
  }
  Bytes Decoded(const std::string& name) const { return ReadBytes(Work / (name + ".raw")); }

  static inline fs::path Folder;
  testsupport::TempDir Work;
};

// The cut lies inside track 2 as the lenient decoder reads the source; a decoder of ours
// that keeps more of the partial unit than it does may reach into track 3. Every track that
// starts before the lenient decoder's end is written, the last one written holds the end
// with its row, and the tracks before it are whole.
TEST_P(DamagedSourceSplit, CutShortWritesTheTrackHoldingTheCut) {
  const FormatRow& row = GetParam();
  Bytes bytes = ReadBytes(Source());
  const auto clean = SplitCopy("clean", bytes);
  bytes.resize(bytes.size() * 6 / 10);
  const auto cut = SplitCopy("cut", bytes);
  ASSERT_EQ(cut.ByTrack.size(), 3u);
  ASSERT_EQ(clean.ByTrack.size(), 3u);
  int last = 2;
  while (last > 0 && cut.ByTrack[static_cast<size_t>(last)].empty()) --last;
  ASSERT_GE(last, 1) << "track 2 is not written";
  for (int i = 0; i < last; ++i) {
    const Audio_SplitReport* whole = TrackReport(cut, i);
    ASSERT_TRUE(whole) << i;
    EXPECT_EQ(whole->Status, SplitStatus::Ok) << i;
  }
  const Audio_SplitReport* held = TrackReport(cut, last);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->Status, SplitStatus::Damaged);
  EXPECT_NE(testsupport::U8(held->Detail).find("audio ends early at"), std::string::npos)
      << testsupport::U8(held->Detail);
  if (last < 2) {
    EXPECT_EQ(TrackReport(cut, 2), nullptr);
    EXPECT_TRUE(EndsEarlyFrom(cut, last + 1));
  }

  // The cut source decoded as far as it goes tells how much audio is there.
  std::vector<std::string> decodes = {Decode(cut.ByTrack[static_cast<size_t>(last)], "held"),
                                      Decode(clean.ByTrack[static_cast<size_t>(last)], "whole"),
                                      Decode(Work / "cut" / ("album." + row.Name), "source", true)};
  for (int i = 0; i < last; ++i) {
    decodes.push_back(Decode(cut.ByTrack[static_cast<size_t>(i)], "cut" + std::to_string(i)));
    decodes.push_back(Decode(clean.ByTrack[static_cast<size_t>(i)], "clean" + std::to_string(i)));
  }
  const auto decoded = RunEach(decodes);
  ExpectSound(decoded[0]);
  for (int i = 0; i < last; ++i) {
    ExpectSound(decoded[3 + 2 * static_cast<size_t>(i)]);
    EXPECT_TRUE(Decoded("cut" + std::to_string(i)) == Decoded("clean" + std::to_string(i)))
        << "track " << i + 1 << " is not exact";
  }
  const int64_t there = Samples(Decoded("source"));
  // Tracks start at 0, 2 and 4 s.
  for (int i = 0; i < 3; ++i) {
    if (int64_t{2} * Rate * i < there) {
      EXPECT_FALSE(cut.ByTrack[static_cast<size_t>(i)].empty()) << i;
    }
  }
  const Bytes heldPcm = Decoded("held");
  // From the output's first sample: formats that cut on frame starts begin on one.
  ASSERT_GE(held->StartMs, 0);
  const auto start = static_cast<int64_t>(std::llround(held->StartMs * Rate / 1000.0));
  EXPECT_LE(std::abs(start + Samples(heldPcm) - there), row.Unit + row.Lead)
      << Samples(heldPcm) << " samples from " << start << ", " << there << " there";
  if (row.Lossless) {
    const Bytes whole = Decoded("whole");
    ASSERT_LE(heldPcm.size(), whole.size());
    EXPECT_TRUE(std::equal(heldPcm.begin(), heldPcm.end(), whole.begin())) << "not the start of the track";
  }
}

// The FILE's last track runs to the end of the audio, so only the format can tell that its
// file was cut short.
// Tracks cut one after the other and on three threads tell it alike.
TEST_P(DamagedSourceSplit, CutInsideTheLastTrackIsToldToo) {
  Bytes bytes = ReadBytes(Source());
  bytes.resize(bytes.size() * 9 / 10);
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const auto cut = SplitCopy("cut" + std::to_string(threads), bytes, threads);
    for (int i : {0, 1}) EXPECT_EQ(splitsheet::StatusOf(cut.Reports, i), static_cast<int>(SplitStatus::Ok)) << i;
    const Audio_SplitReport* last = TrackReport(cut, 2);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Status, SplitStatus::Damaged);
    EXPECT_NE(testsupport::U8(last->Detail).find("audio ends early at"), std::string::npos)
        << testsupport::U8(last->Detail);
    ASSERT_EQ(cut.ByTrack.size(), 3u);
    EXPECT_FALSE(cut.ByTrack[2].empty());
  }
}

TEST_P(DamagedSourceSplit, DamageInsideATrackIsWrittenAndNamed) {
  const FormatRow& row = GetParam();
  if (!row.Damage) GTEST_SKIP() << row.Name << ": no damage made here (none it could tell, or told in its own tests)";
  Bytes bytes = ReadBytes(Source());
  const auto clean = SplitCopy("clean", bytes);
  ASSERT_TRUE(row.Damage(bytes));
  const auto damaged = SplitCopy("damaged", bytes);

  ASSERT_EQ(damaged.ByTrack.size(), 3u);
  for (int i : {0, 2}) {
    const Audio_SplitReport* report = TrackReport(damaged, i);
    ASSERT_TRUE(report) << i;
    EXPECT_EQ(report->Status, SplitStatus::Ok) << i;
    ASSERT_FALSE(damaged.ByTrack[i].empty()) << i;
  }
  const Audio_SplitReport* middle = TrackReport(damaged, 1);
  ASSERT_TRUE(middle);
  EXPECT_EQ(middle->Status, SplitStatus::Damaged);
  EXPECT_NE(testsupport::U8(middle->Detail).find("damaged at"), std::string::npos) << testsupport::U8(middle->Detail);
  ASSERT_FALSE(damaged.ByTrack[1].empty());

  const auto decoded = RunEach({Decode(damaged.ByTrack[1], "middle"), Decode(clean.ByTrack[1], "whole"),
                                Decode(damaged.ByTrack[0], "first"), Decode(clean.ByTrack[0], "cleanfirst"),
                                Decode(damaged.ByTrack[2], "last"), Decode(clean.ByTrack[2], "cleanlast")});
  for (size_t i = 0; i < decoded.size(); ++i) ExpectSound(decoded[i]);
  EXPECT_TRUE(Decoded("first") == Decoded("cleanfirst")) << "track 1 is not exact";
  EXPECT_TRUE(Decoded("last") == Decoded("cleanlast")) << "track 3 is not exact";
  EXPECT_FALSE(Decoded("last").empty());
  if (!row.Silences) return;
  // The damaged stretch is silence of its own length; everything around it is exact.
  const Bytes pcm = Decoded("middle");
  const Bytes whole = Decoded("whole");
  ASSERT_EQ(pcm.size(), whole.size());
  const auto firstDiff = std::mismatch(pcm.begin(), pcm.end(), whole.begin()).first - pcm.begin();
  const auto lastDiff = pcm.rend() - std::mismatch(pcm.rbegin(), pcm.rend(), whole.rbegin()).first;
  ASSERT_LT(firstDiff, lastDiff) << "no damage decoded";
  EXPECT_TRUE(std::all_of(pcm.begin() + firstDiff, pcm.begin() + lastDiff, [](uint8_t b) { return b == 0; }));
  EXPECT_LE((lastDiff - firstDiff) / static_cast<std::ptrdiff_t>(SampleBytes), row.Unit);
}

INSTANTIATE_TEST_SUITE_P(Formats, DamagedSourceSplit, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<FormatRow>& info) { return info.param.Name; });

}  // namespace
