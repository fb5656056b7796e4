// The MP3 reader on files that lame and ffmpeg wrote, and on the real-world files, against
// what ffprobe and mp3val read in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "tests/audio/mp3/Mp3ReaderHarness.h"
#include "tests/audio/mp3/Mp3TestFiles.h"
#include "tests/common/TestSupport.h"

using namespace mp3test;
using testsupport::TempDir;

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What the reader and the tools must agree on for one file.
// The offset of the first warning of mp3val's that contains `what`; -1 when none.
int64_t WarningOffset(const Mp3valReport& report, const std::string& what) {
  for (const std::string& line : report.Problems) {
    const size_t at = line.find("(offset 0x");
    if (Contains(line, what) && at != std::string::npos) return std::stoll(line.substr(at + 10), nullptr, 16);
  }
  return -1;
}

void ExpectToolsAgree(MP3_Reader& reader, const fs::path& file) {
  const Mp3valReport check = Mp3val(file);
  auto packets = ProbePackets(file);
  // ffprobe hands trailing garbage out as one more packet; mp3val names it garbage.
  const int64_t garbage = WarningOffset(check, "Garbage at the end");
  if (!packets.empty() && packets.back().Pos == garbage) packets.pop_back();
  ASSERT_FALSE(packets.empty());
  EXPECT_EQ(reader.FrameCount, static_cast<int>(packets.size()));
  EXPECT_EQ(reader.FirstFramePosition, packets.front().Pos);
  if (reader.GapCount() == 0) {
    // Without gaps the packets lie end to end.
    for (size_t i = 1; i < packets.size(); ++i) EXPECT_EQ(packets[i].Pos, packets[i - 1].Pos + packets[i - 1].Size);
  }
  EXPECT_DOUBLE_EQ(reader.GetDuration(),
                   static_cast<double>(packets.size()) * reader.FirstFrame.SamplesPerFrame * 1000.0 /
                       reader.FirstFrame.SampleRate);

  // mp3val gives up at a second ID3v2 tag, which ffprobe and the reader skip.
  if (Contains(check.Info, "No MPEG frames")) return;
  // mp3val counts the VBR header frame among the frames.
  EXPECT_EQ(check.Frames, reader.FrameCount + (reader.VbrKind != MP3_Reader::VbrNone ? 1 : 0)) << check.Info;
  EXPECT_EQ(Contains(check.Info, "Xing header"), reader.VbrKind == MP3_Reader::VbrXing) << check.Info;
  EXPECT_EQ(Contains(check.Info, "VBRI header"), reader.VbrKind == MP3_Reader::VbrVbri) << check.Info;
  EXPECT_EQ(Contains(check.Info, "ID3v1"), reader.HasID3v1) << check.Info;
  EXPECT_EQ(Contains(check.Info, "ID3v2"), reader.HasID3v2) << check.Info;
  // Every stretch mp3val had to resynchronise over is a gap record, at the same byte.
  std::vector<int64_t> resynced;
  for (const std::string& line : check.Problems) {
    const size_t at = line.find("(offset 0x");
    if (Contains(line, "resynchronized") && at != std::string::npos) {
      resynced.push_back(std::stoll(line.substr(at + 10), nullptr, 16));
    }
  }
  std::vector<int64_t> gaps;
  for (const MP3GapRecord& gap : reader.Gaps) gaps.push_back(gap.Position);
  EXPECT_EQ(gaps, resynced);
}

struct GeneratedCase {
  Kind kind;
  int vbrKind;
  bool vbr;
  uint16_t version, layer;
  int sampleRate;
};

class MP3ReaderGenerated : public ::testing::TestWithParam<GeneratedCase> {};

TEST_P(MP3ReaderGenerated, AgreesWithFfprobeAndMp3val) {
  REQUIRE_MP3_TOOLS();
  TempDir dir;
  const GeneratedCase& c = GetParam();
  const fs::path file = Make(dir.path(), c.kind, 3.0);
  ASSERT_FALSE(file.empty());
  auto reader = OpenMp3(file);
  ASSERT_TRUE(reader->IsOpen);
  EXPECT_EQ(reader->VbrKind, c.vbrKind);
  EXPECT_EQ(reader->IsVbr, c.vbr);
  EXPECT_EQ(reader->VersionCode, c.version);
  EXPECT_EQ(reader->LayerNumber, c.layer);
  EXPECT_EQ(reader->SampleRate, c.sampleRate);
  EXPECT_EQ(reader->GapCount(), 0);
  ExpectToolsAgree(*reader, file);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, MP3ReaderGenerated,
    ::testing::Values(GeneratedCase{Kind::CbrInfo, MP3_Reader::VbrInfo, false, 0x100, 3, 44100},
                      GeneratedCase{Kind::CbrNoTag, MP3_Reader::VbrNone, false, 0x100, 3, 44100},
                      GeneratedCase{Kind::VbrXing, MP3_Reader::VbrXing, true, 0x100, 3, 44100},
                      GeneratedCase{Kind::Mpeg2Mono, MP3_Reader::VbrXing, true, 0x200, 3, 22050},
                      // lame writes no Info frame where the frame is too small to hold it.
                      GeneratedCase{Kind::Mpeg25, MP3_Reader::VbrNone, false, 0x205, 3, 8000},
                      GeneratedCase{Kind::LayerII, MP3_Reader::VbrNone, false, 0x100, 2, 44100},
                      GeneratedCase{Kind::Id3v2AndV1, MP3_Reader::VbrInfo, false, 0x100, 3, 44100},
                      GeneratedCase{Kind::Id3v1Only, MP3_Reader::VbrInfo, false, 0x100, 3, 44100}),
    [](const ::testing::TestParamInfo<GeneratedCase>& info) {
      std::string name = KindName(info.param.kind);
      for (char& ch : name) if (ch == '-') ch = '_';
      return name;
    });

TEST(MP3ReaderTools, TagsAsMutagenReadsThem) {
  REQUIRE_MP3_TOOLS();
  if (testsupport::MutagenPython().empty()) GTEST_SKIP() << "mutagen missing";
  TempDir dir;
  for (Kind kind : {Kind::Id3v2AndV1, Kind::Id3v1Only}) {
    SCOPED_TRACE(KindName(kind));
    const fs::path file = Make(dir.path(), kind, 1.0);
    auto reader = OpenMp3(file);
    ASSERT_TRUE(reader->IsOpen);
    const auto tags = MutagenTags(file);
    const ANY_Tags ours = reader->GetTags();
    EXPECT_EQ(reader->HasID3v2, tags.count("v2.version") == 1);
    EXPECT_TRUE(reader->HasID3v1);
    // The ID3v2 tag wins when there is one.
    const std::string prefix = reader->HasID3v2 ? "v2." : "v1.";
    EXPECT_EQ(testsupport::U8(ours.Title), tags.at(prefix + "title"));
    EXPECT_EQ(testsupport::U8(ours.Artist), tags.at(prefix + "artist"));
    if (reader->HasID3v2) {
      EXPECT_EQ(std::to_string(ours.Track), tags.at("v2.track"));
      EXPECT_EQ(testsupport::U8(ours.Album), tags.at("v2.album"));
    }
  }
}

class MP3ReaderRealWorld : public ::testing::TestWithParam<std::string> {};

TEST_P(MP3ReaderRealWorld, AgreesWithFfprobeAndMp3val) {
  const fs::path shared = testsupport::SharedFixtures();
  if (shared.empty()) GTEST_SKIP() << "no shared fixtures";
  REQUIRE_MP3_TOOLS();
  const fs::path file = shared / GetParam();
  std::unique_ptr<MP3_Reader> reader;
  try {
    reader = OpenMp3(file);
  } catch (const std::exception& e) {
    FAIL() << e.what();
  }
  // Neither tool finds a frame in some of the tag test files: nor does the reader.
  if (Contains(Mp3val(file).Info, "No MPEG frames") && ProbePackets(file).empty()) {
    EXPECT_FALSE(reader->IsOpen);
    return;
  }
  ASSERT_TRUE(reader->IsOpen);
  ExpectToolsAgree(*reader, file);
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MP3ReaderRealWorld);
INSTANTIATE_TEST_SUITE_P(Shared, MP3ReaderRealWorld, ::testing::ValuesIn(testsupport::SharedFixtureNames(".mp3")),
                         [](const auto& info) { return testsupport::FixtureTestName(info.param); });

}  // namespace
