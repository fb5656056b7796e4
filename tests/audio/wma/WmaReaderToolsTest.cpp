// The WMA reader on files that ffmpeg and mutagen wrote and on real-world files: its
// length, stream fields and tags agree with ffprobe and mutagen.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/FilePaths.h"
#include "tests/audio/wma/WmaSplitHarness.h"
#include "tests/audio/wma/WmaSynth.h"
#include "tests/audio/wma/WmaTools.h"
#include "tests/common/TestSupport.h"

using namespace wmatest;

namespace {

// Milliseconds of the longest packet the reader saw.
double LongestPacket(WMA_Reader& reader) {
  double longest = 0;
  // The caller has scanned or read before, so reading must first return to the first packet.
  reader.SeekData();
  while (reader.ReadPacket()) longest = std::max(longest, reader.PacketDuration);
  // Leaves the reader at the first packet again, ready for the caller's next use.
  reader.SeekData();
  return longest;
}

// Our reading of a file against ffprobe's and mutagen's: its length is what its frames
// decode to, within one packet. A data object without packets is refused.
void ExpectAgreesWithTools(const fs::path& file) {
  auto reader = OpenWma(file);
  const Probe probe = ProbeFile(file, true);
  ASSERT_TRUE(probe.Ok);
  if (probe.Packets.empty()) {
    EXPECT_FALSE(reader->IsOpen);
    // Nothing below applies to a reader that did not open.
    return;
  }
  ASSERT_TRUE(reader->IsOpen);
  ASSERT_GT(probe.SampleRate, 0);
  // Samples to milliseconds: 88200 samples at 44100 Hz are 2000 ms. The rate was checked above, as
  // it is the divisor.
  const double decodedMs = static_cast<double>(probe.DecodedSamples) * 1000.0 / probe.SampleRate;
  // The reader counts in whole packets, so it may differ from the decoded length by up to the
  // longest one; the extra millisecond covers rounding.
  EXPECT_NEAR(reader->GetDuration(), decodedMs, LongestPacket(*reader) + 1);
  EXPECT_FALSE(reader->Scan(false)) << "a whole file reads as damaged";
  EXPECT_EQ(static_cast<int>(reader->StreamSampleRate()), probe.SampleRate);
  EXPECT_EQ(static_cast<int>(reader->StreamChannels()), probe.Channels);
  const ANY_Tags tags = reader->GetTags();
  // A tag that ffprobe does not list becomes an empty string, which is also what the reader gives
  // for a missing one.
  const auto tag = [&](const std::string& key) { return probe.Tags.count(key) ? probe.Tags.at(key) : ""; };
  EXPECT_EQ(testsupport::U8(tags.Title), tag("title"));
  EXPECT_EQ(testsupport::U8(tags.Artist), tag("artist"));
  EXPECT_EQ(testsupport::U8(tags.Album), tag("album"));
  const std::string track = tag("track");
  // The reader gives -1 for no track number. atoi stops at the first character that is no digit,
  // so "3/12" compares as 3.
  EXPECT_EQ(tags.Track, track.empty() ? -1 : std::atoi(track.c_str()));
  if (!testsupport::MutagenPython().empty()) {
    auto a = MutagenAttributes({file})[0];
    EXPECT_EQ(testsupport::U8(tags.Title), a["Title"]);
    EXPECT_EQ(testsupport::U8(tags.Artist), a["Author"]);
    EXPECT_EQ(testsupport::U8(tags.Album), a["WM/AlbumTitle"]);
  }
}

TEST(WmaReaderTools, AgreesWithFfprobeAndMutagen) {
  REQUIRE_WMA_TOOLS();
  testsupport::TempDir dir;
  const fs::path file = MakeTaggedTone(dir.path(), "tagged.wma", 24);
  ASSERT_FALSE(file.empty());
  ExpectAgreesWithTools(file);
  auto reader = OpenWma(file);
  // Agreement alone would also hold if both sides read nothing, so two known values are checked as
  // well.
  EXPECT_EQ(reader->GetTags().Title, u"Source Title");
  EXPECT_EQ(reader->GetTags().Track, 3);
}

TEST(WmaReaderTools, TwoAudioStreamsAreRefused) {
  REQUIRE_WMA_TOOLS();
  testsupport::TempDir dir;
  const fs::path file = dir / "two.wma";
  // Two tones, each mapped to an audio stream of its own in one file.
  ASSERT_EQ(testsupport::Run("ffmpeg -v error -nostdin -f lavfi -i sine=f=300:d=3 -f lavfi -i sine=f=500:d=3 "
                             "-map 0:a -map 1:a -c:a wmav2 -b:a 64k -packet_size 1000 " +
                             testsupport::ShellQuote(file.string()))
                .exitCode,
            0);
  // Shows that ffmpeg wrote a real WMA file, so that the refusal below comes from its second
  // stream.
  EXPECT_EQ(ProbeFile(file).Codec, "wmav2");
  EXPECT_FALSE(OpenWma(file)->IsOpen);
}

// A picture of 200 000 bytes, which mutagen stores in the header extension.
TEST(WmaReaderTools, ALargePictureInTheHeaderTravelsIntoEveryTrack) {
  REQUIRE_WMA_TOOLS();
  if (testsupport::MutagenPython().empty()) GTEST_SKIP() << "mutagen missing";
  testsupport::TempDir dir;
  const fs::path file = MakeTaggedTone(dir.path(), "picture.wma", 6);
  ASSERT_FALSE(file.empty());
  // The attribute's value is a type byte, the data length as a little-endian 32-bit number, the
  // MIME type in UTF-16 with its two-byte terminator, an empty description (only a terminator) and
  // the data. The fixed seed gives the same picture bytes on every run.
  const auto added = testsupport::Run(
      testsupport::MutagenPython() +
      " -c 'import sys, random, struct, mutagen.asf\n"
      "f = mutagen.asf.ASF(sys.argv[1])\n"
      "random.seed(7)\n"
      "data = random.randbytes(200000)\n"
      "mime = \"image/png\".encode(\"utf-16-le\") + b\"\\0\\0\"\n"
      "f[\"WM/Picture\"] = [mutagen.asf.ASFByteArrayAttribute(struct.pack(\"<bi\", 3, len(data)) + mime + b\"\\0\\0\" + data)]\n"
      "f.save()' " +
      testsupport::ShellQuote(file.string()));
  ASSERT_EQ(added.exitCode, 0) << added.output;
  // Proves that the picture really went into the file; without it the checks below could pass on a
  // small header.
  ASSERT_GT(fs::file_size(file), 200000u);
  ExpectAgreesWithTools(file);

  // The second track starts at frame 232, at 75 frames a second about 3.09 s.
  const SplitOutcome r = SplitSheet({{file, {{{1, 0}}, {{1, 232}}}}}, dir.path(), true);
  ASSERT_FALSE(r.ByTrack[0].empty());
  ASSERT_FALSE(r.ByTrack[1].empty());
  EXPECT_EQ(DecodeErrors(r.ByTrack), "");
  // Each track must carry the picture over from the source and have a title too.
  for (const auto& attributes : MutagenAttributes(r.ByTrack)) {
    EXPECT_EQ(attributes.count("WM/Picture"), 1u);
    EXPECT_EQ(attributes.count("Title"), 1u);
  }
}

class WmaRealWorld : public ::testing::TestWithParam<std::string> {};

TEST_P(WmaRealWorld, AgreesWithFfprobe) {
  REQUIRE_WMA_TOOLS();
  ExpectAgreesWithTools(testsupport::SharedFixtures() / GetParam());
}

// Called while the tests are being registered, before any of them runs. Both file extensions are
// gathered into one list.
std::vector<std::string> RealWorldNames() {
  auto names = testsupport::SharedFixtureNames(".wma");
  for (const auto& name : testsupport::SharedFixtureNames(".asf")) names.push_back(name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Shared, WmaRealWorld, ::testing::ValuesIn(RealWorldNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // GoogleTest allows only letters, digits and underscores in a test's
                           // name, so a file name with its dot cannot be used as it is.
                           return testsupport::FixtureTestName(info.param);
                         });
// With no shared files the list is empty, which GoogleTest would otherwise report as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(WmaRealWorld);

}  // namespace
