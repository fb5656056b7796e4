// Two ID3v2 tags back to back in front of the stream (a tagger that added its own before
// the one there), in TTA, FLAC, MP3, APE and Musepack SV7: every reader that steps over a
// tag steps over both, reads the first one's texts and names the second in its report; the
// file opens and splits as it does without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/AudioSplitterFactory.h"
#include "baselib/text/TextLine.h"
#include "tests/audio/SplitSheet.h"
#include "tests/audio/ape/ApeTestSupport.h"
#include "tests/audio/mpc/Sv7Synth.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

constexpr size_t TagBytes = 1130;

// An ID3v2.3 tag of TagBytes bytes holding one title frame, padded with zeros.
std::vector<uint8_t> TitleTag(const std::string& title) {
  std::vector<uint8_t> tag = {'I',
                              'D',
                              '3',
                              3,
                              0,
                              0,
                              0,
                              0,
                              static_cast<uint8_t>((TagBytes - 10) >> 7),
                              static_cast<uint8_t>((TagBytes - 10) & 0x7F)};
  const std::vector<uint8_t> frame = {'T', 'I', 'T', '2', 0, 0, 0, static_cast<uint8_t>(title.size() + 1), 0, 0, 0};
  tag.insert(tag.end(), frame.begin(), frame.end());
  tag.insert(tag.end(), title.begin(), title.end());
  tag.resize(TagBytes, 0);
  return tag;
}

struct Opened {
  double Duration = 0.0;
  std::vector<std::u16string> Report;
};

Opened OpenAndReport(const fs::path& path) {
  Opened opened;
  auto reader = CreateSplitter(testsupport::U16(path.string()), FileIO_PosixBuffered, FileIO_PosixBuffered, nullptr);
  EXPECT_TRUE(reader);
  if (!reader) return opened;
  EXPECT_TRUE(reader->Open(testsupport::U16(path.string()))) << testsupport::U8(reader->OpenRefusal);
  TextLine report;
  reader->PrintInfo(&report, true);
  opened.Duration = reader->GetDuration();
  opened.Report = report.Lines;
  return opened;
}

int LinesWith(const std::vector<std::u16string>& lines, const std::u16string& a, const std::u16string& b = {}) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::u16string& line) {
    return line.find(a) != std::u16string::npos && line.find(b) != std::u16string::npos;
  }));
}

TEST(LeadingTags, TwoTagsInFrontAreSteppedOverInEveryFormat) {
  REQUIRE_TOOL("ffmpeg");
  REQUIRE_APE_TOOLS();
  ASSERT_TRUE(apetest::LoadOurLibrary());
  TempDir dir;
  const std::string tone = "ffmpeg -v error -y -f lavfi -i sine=f=440:d=1 -ac 2 -ar 44100 -map_metadata -1 ";
  ASSERT_EQ(testsupport::Run(tone + testsupport::ShellQuote((dir / "plain.flac").string()), true).exitCode, 0);
  ASSERT_EQ(testsupport::Run(tone + testsupport::ShellQuote((dir / "plain.tta").string()), true).exitCode, 0);
  ASSERT_EQ(testsupport::Run(tone + "-c:a libmp3lame -b:a 128k -id3v2_version 0 -write_id3v1 0 " +
                                 testsupport::ShellQuote((dir / "plain.mp3").string()),
                             true)
                .exitCode,
            0);
  fs::copy_file(apetest::Fixture("s16_stereo_c2000").Ape, dir / "plain.ape");
  mpcsynth::Stream musepack;
  musepack.Sound = true;
  testsupport::WriteBytes(dir / "plain.mpc", mpcsynth::Make(musepack).Bytes);

  // The outputs of each split, plain and tagged, in pairs: decoded by one ffmpeg at the end.
  std::vector<fs::path> written[2];
  for (const std::string extension : {"flac", "tta", "mp3", "ape", "mpc"}) {
    SCOPED_TRACE(extension);
    const fs::path plain = dir / ("plain." + extension);
    const fs::path tagged = dir / ("tagged." + extension);
    std::vector<uint8_t> bytes = TitleTag("First title");
    const std::vector<uint8_t> second = TitleTag("Second title");
    const std::vector<uint8_t> audio = testsupport::ReadBytes(plain);
    bytes.insert(bytes.end(), second.begin(), second.end());
    bytes.insert(bytes.end(), audio.begin(), audio.end());
    testsupport::WriteBytes(tagged, bytes);

    const Opened without = OpenAndReport(plain);
    const Opened with = OpenAndReport(tagged);
    EXPECT_GT(without.Duration, 0.0);
    EXPECT_EQ(with.Duration, without.Duration);
    if (extension == "flac" || extension == "tta") {
      EXPECT_DOUBLE_EQ(with.Duration, 1000.0);
    }
    // The first tag's texts are read, the second is named where it lies and not read.
    EXPECT_GE(LinesWith(with.Report, u"First title"), 1);
    EXPECT_EQ(LinesWith(with.Report, u"Second title"), 0);
    EXPECT_EQ(LinesWith(with.Report, u"Further ID3v2 tag stepped over", u"at byte 1130, 1130 byte(s)"), 1);
    EXPECT_EQ(LinesWith(without.Report, u"Further ID3v2 tag"), 0);

    for (int k = 0; k < 2; ++k) {
      const fs::path& source = k == 0 ? plain : tagged;
      splitsheet::SplitOptions options;
      options.MakeFolder = true;
      const splitsheet::SplitOutcome outcome = splitsheet::SplitFiles(
          {{source, {{{1, 0}}, {{1, 37}}}}}, dir / (source.filename().string() + "-out"), options);
      for (const Audio_SplitReport& report : outcome.Reports) EXPECT_EQ(report.Status, SplitStatus::Ok);
      ASSERT_EQ(outcome.Written.size(), 2u);
      written[k].insert(written[k].end(), outcome.Written.begin(), outcome.Written.end());
    }
  }
  UnloadApeLibrary();

  std::string command = "ffmpeg -v error -y";
  std::string maps;
  for (int k = 0; k < 2; ++k) {
    for (size_t i = 0; i < written[k].size(); ++i) {
      const size_t input = k * written[0].size() + i;
      command += " -i " + testsupport::ShellQuote(written[k][i].string());
      maps += " -map " + std::to_string(input) + ":a -f s16le " +
              testsupport::ShellQuote((dir / (std::to_string(input) + ".raw")).string());
    }
  }
  ASSERT_EQ(testsupport::Run(command + maps, true).exitCode, 0);
  for (size_t i = 0; i < written[0].size(); ++i) {
    SCOPED_TRACE(written[1][i].string());
    const std::vector<uint8_t> plain = testsupport::ReadBytes(dir / (std::to_string(i) + ".raw"));
    EXPECT_FALSE(plain.empty());
    EXPECT_EQ(testsupport::ReadBytes(dir / (std::to_string(written[0].size() + i) + ".raw")), plain);
  }
}

}  // namespace
