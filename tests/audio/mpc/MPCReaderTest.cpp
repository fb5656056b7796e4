// The Musepack reader on streams made bit by bit: its sample count is what mpcdec decodes
// and its frame count what ffmpeg reads; tags in either order end the stream where they
// begin; stream version 8 and hostile headers fail cleanly; a damaged frame stream opens
// but scans as damaged.
#include <gtest/gtest.h>

#include "audio/mpc/MPC_Splitter.h"
#include "baselib/text/TextLine.h"
#include "tests/audio/mpc/MpcTestFiles.h"
#include "tests/audio/mpc/MpcTools.h"
#include "tests/audio/mpc/Sv7Synth.h"
#include "tests/common/MusepackSv8.h"
#include "tests/common/TestSupport.h"

using namespace mpctest;
using mpcsynth::Stream;
using testsupport::TempDir;

namespace {

struct CountCase {
  const char* Name;
  Stream S;
};

Stream With(int frames, int band, bool gapless, int last, int rateIndex = 0) {
  Stream s;
  s.Frames = frames;
  s.MaxBand = band;
  s.Gapless = gapless;
  s.LastSamples = last;
  s.RateIndex = rateIndex;
  return s;
}

TEST(MPCReader, SampleAndFrameCountsAgreeWithMpcdecAndFfmpeg) {
  REQUIRE_MPC_TOOLS();
  const CountCase cases[] = {
      {"gapless-500", With(100, 31, true, 500)},    // no completing frame
      {"plain", With(100, 31, false, 500)},         // not gapless: the decoder's delay is cut
      {"gapless-800", With(100, 31, true, 800)},    // with the completing frame
      {"band20-671", With(50, 20, true, 671)},      // the last length without one
      {"band20-672", With(50, 20, true, 672)},      // the first length with one
      {"one-frame", With(1, 31, true, 700)},
      {"48k-plain", With(20, 5, false, 1152, 1)},
      {"32k-band1", With(9, 1, true, 1000, 3)},
  };
  TempDir dir;
  std::vector<std::filesystem::path> paths;
  for (const CountCase& c : cases) {
    paths.push_back(dir / (std::string(c.Name) + ".mpc"));
    testsupport::WriteBytes(paths.back(), mpcsynth::Make(c.S).Bytes);
  }
  std::string problems;
  const auto packets = FfmpegPackets(paths, true, &problems);
  EXPECT_EQ(problems, "");
  for (size_t i = 0; i < paths.size(); ++i) {
    const CountCase& c = cases[i];
    SCOPED_TRACE(c.Name);
    const Decoded decoded = Mpcdec(paths[i]);
    EXPECT_TRUE(decoded.Clean) << decoded.Output;
    auto reader = OpenMpc(paths[i]);
    ASSERT_TRUE(reader->IsOpen);
    EXPECT_FALSE(reader->Scan(false));
    EXPECT_EQ(reader->SampleCount, decoded.Samples);
    EXPECT_EQ(reader->Header.FrameCount, packets[i]);
    EXPECT_DOUBLE_EQ(reader->GetDuration(), decoded.Samples * 1000.0 / reader->Header.SampleRate());
  }
  // The figures worked out by hand.
  EXPECT_EQ(OpenMpc(paths[0])->SampleCount, 114548);
  EXPECT_EQ(OpenMpc(paths[1])->SampleCount, 114719);
}

TEST(MPCReader, TagsInEitherOrderEndTheStreamAtTheFirstOfThem) {
  TempDir dir;
  const auto stream = mpcsynth::Make(With(30, 31, true, 800)).Bytes;
  const auto ape = ApeTag("ape title");
  const auto v1 = Id3v1Tag("v1 title");
  const auto v2 = Id3v2Tag("v2 title");
  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
    bool V1, V2, Ape;
    int64_t Start, End;
  };
  const int64_t n = static_cast<int64_t>(stream.size());
  const int64_t front = static_cast<int64_t>(v2.size());
  const Case cases[] = {
      {"ape-then-v1", mpcsynth::Join({stream, ape, v1}), true, false, true, 0, n},
      {"v1-then-ape", mpcsynth::Join({stream, v1, ape}), true, false, true, 0, n},
      {"ape-only", mpcsynth::Join({stream, ape}), false, false, true, 0, n},
      {"v1-only", mpcsynth::Join({stream, v1}), true, false, false, 0, n},
      {"v2-in-front", mpcsynth::Join({v2, stream, ape, v1}), true, true, true, front, front + n},
      {"none", stream, false, false, false, 0, n},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto path = dir / (std::string(c.Name) + ".mpc");
    testsupport::WriteBytes(path, c.Bytes);
    auto reader = OpenMpc(path);
    ASSERT_TRUE(reader->IsOpen);
    EXPECT_EQ(reader->HasID3v1, c.V1);
    EXPECT_EQ(reader->HasID3v2, c.V2);
    EXPECT_EQ(reader->HasApe, c.Ape);
    EXPECT_EQ(reader->AudioStart, c.Start);
    EXPECT_EQ(reader->AudioEnd, c.End);
    // The walk ends exactly where the tags begin.
    EXPECT_FALSE(reader->Scan(false));
    if (c.Ape) {
      EXPECT_EQ(testsupport::U8(*reader->Ape.GetValue(reader->Ape.FindItem(u"Title"))), "ape title");
    }
    if (c.V1) {
      EXPECT_EQ(testsupport::U8(reader->ID3v1.ToAny().Title), "v1 title");
    }
  }
}

// Streams of other versions are refused with a message that names the version: SV8 as
// mpc2sv8 and mpcenc write it and as other programs did, "MP+" of another version, and the
// headerless SV4 and SV5. SV7 gets no such message, bytes of no Musepack stream their own.
TEST(MPCReader, OtherStreamVersionsAreRefusedWithTheirName) {
  TempDir dir;
  struct Case {
    std::string Name;
    std::vector<uint8_t> Bytes;  // empty: the file is already there
    std::u16string Refusal;
  };
  std::vector<Case> cases;
  for (const std::filesystem::path& file : testsupport::Sv8Files(dir.path()))
    cases.push_back({file.filename().string(), {}, testsupport::Sv8Refusal});
  if (testsupport::HaveTool("mpc2sv8")) {
    testsupport::WriteBytes(dir / "sv7.mpc", mpcsynth::Make(With(40, 31, true, 800)).Bytes);
    const std::string convert = "mpc2sv8 " + (dir / "sv7.mpc").string() + " " + (dir / "converted.mpc").string();
    ASSERT_EQ(testsupport::Run(convert, true).exitCode, 0);
    cases.push_back({"converted.mpc", {}, testsupport::Sv8Refusal});
  }
  std::vector<uint8_t> plus6 = mpcsynth::Make(With(40, 31, true, 800)).Bytes;
  plus6[3] = 0x06;
  // Bit rate 128, stream version 5, band 20 and block size 1 in the first little-endian word.
  const uint32_t sv5 = 128u << 23 | 5u << 11 | 20u << 6 | 1u;
  const std::vector<uint8_t> sv5Bytes = {static_cast<uint8_t>(sv5), static_cast<uint8_t>(sv5 >> 8),
                                         static_cast<uint8_t>(sv5 >> 16), static_cast<uint8_t>(sv5 >> 24)};
  std::vector<uint8_t> sv5File = sv5Bytes;
  sv5File.resize(4000, 0x55);
  cases.push_back({"plus-sv6.mpc", plus6, u"The file is Musepack SV6: only Musepack SV7 files are cut."});
  cases.push_back({"sv5.mpc", sv5File, u"The file is Musepack SV4/SV5: only Musepack SV7 files are cut."});
  cases.push_back({"text.mpc", std::vector<uint8_t>(4000, 'x'),
                   u"The file is not a Musepack file: no Musepack stream was found in it."});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!c.Bytes.empty()) testsupport::WriteBytes(dir / c.Name, c.Bytes);
    auto reader = OpenMpc(dir / c.Name);
    EXPECT_FALSE(reader->IsOpen);
    EXPECT_EQ(testsupport::U8(reader->OpenRefusal), testsupport::U8(c.Refusal));
  }
  // An SV7 stream opens, and a refusal before it is forgotten.
  auto reader = OpenMpc(dir / "sv5.mpc");
  ASSERT_FALSE(reader->OpenRefusal.empty());
  testsupport::WriteBytes(dir / "good.mpc", mpcsynth::Make(With(40, 31, true, 800)).Bytes);
  EXPECT_TRUE(reader->Open(testsupport::U16((dir / "good.mpc").string())));
  EXPECT_TRUE(reader->OpenRefusal.empty());
}

// A stream whose header bytes happen to read "ID3" (found by the fuzzer): that is no tag
// in front of the stream, so the file still opens at its own header.
TEST(MPCReader, HeaderBytesThatReadId3AreNoTag) {
  TempDir dir;
  testsupport::WriteBytes(dir / "id3.mpc", testsupport::HexBytes("4d 50 2b 07 00 00 00 00 00 49 44 33 00 00 00 00"
                                                                 "00 00 00 65 00 00 00 48 00 00 90 f0"));
  const auto reader = OpenMpc(dir / "id3.mpc");
  ASSERT_TRUE(reader->IsOpen);
  EXPECT_FALSE(reader->HasID3v2);
  EXPECT_EQ(reader->AudioStart, 0);
}

// Headers and streams that lie: Open refuses what cannot be a stream, Scan reports what
// is damaged, and nothing reads past the file.
TEST(MPCReader, HostileFilesFailCleanly) {
  TempDir dir;
  const auto good = mpcsynth::Make(With(40, 31, true, 800)).Bytes;
  const auto patched = [&](size_t at, uint8_t value) {
    auto bytes = good;
    bytes[at] = value;
    return bytes;
  };
  const auto cut = [&](size_t keep) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(keep)); };
  Stream huge = With(40, 31, true, 800);
  huge.HeaderFrames = 0xFFFFFFFF;
  Stream justPast = With(40, 31, true, 800);
  justPast.HeaderFrames = (static_cast<int64_t>(good.size()) - 28) * 8 / 20 + 1;
  Stream zero = With(0, 31, true, 800);
  Stream zeroPlain = With(0, 31, false, 800);
  Stream noEnd = With(40, 31, true, 800);
  noEnd.EndField = false;
  noEnd.Extra = Stream::ExtraFrame::Never;
  Stream moreFrames = With(40, 31, true, 800);
  moreFrames.HeaderFrames = 45;
  // A first frame whose length runs past the file: its 20-bit field follows the encoder
  // version, so its top bits are the seventh word's third byte.
  auto longFrame = good;
  longFrame[26] = 0xFF;
  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
    bool Opens;
    bool Damaged;
    int64_t Samples;
  };
  const Case cases[] = {
      {"empty", {}, false, true, 0},
      {"not-musepack", std::vector<uint8_t>(200, 0x41), false, true, 0},
      {"version-8-header", patched(3, 0x08), false, true, 0},
      {"version-6-header", patched(3, 0x06), false, true, 0},
      {"sv8-magic", mpcsynth::Join({{'M', 'P', 'C', 'K'}, std::vector<uint8_t>(100)}), false, true, 0},
      {"header-cut", cut(20), false, true, 0},
      {"no-stream-word", cut(24), false, true, 0},
      {"huge-frame-count", mpcsynth::Make(huge).Bytes, false, true, 0},
      {"frame-count-just-too-big", mpcsynth::Make(justPast).Bytes, false, true, 0},
      {"zero-frames", mpcsynth::Make(zero).Bytes, true, false, 0},
      {"zero-frames-plain", mpcsynth::Make(zeroPlain).Bytes, true, false, 0},
      {"frame-past-end", longFrame, true, true, 40 * 1152 - 1152 + 800},
      {"cut-in-a-frame", cut(good.size() / 2), true, true, 40 * 1152 - 1152 + 800},
      {"no-end-field", mpcsynth::Make(noEnd).Bytes, true, true, 40 * 1152 - 1152 + 800},
      {"fewer-frames-than-said", mpcsynth::Make(moreFrames).Bytes, true, true, 45 * 1152 - 1152 + 800},
      {"trailing-bytes", mpcsynth::Join({good, std::vector<uint8_t>(8, 0)}), true, true, 40 * 1152 - 1152 + 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto path = dir / (std::string(c.Name) + ".mpc");
    testsupport::WriteBytes(path, c.Bytes);
    auto reader = OpenMpc(path);
    EXPECT_EQ(reader->IsOpen, c.Opens);
    EXPECT_EQ(reader->Scan(false), c.Damaged);
    EXPECT_EQ(reader->SampleCount, c.Samples);
    EXPECT_GE(reader->GetDuration(), 0.0);
    TextLine report;
    EXPECT_EQ(reader->PrintInfo(&report, true), c.Damaged);
    if (c.Opens && c.Damaged) {
      EXPECT_EQ(*report.GetLine(0), u"MusePack file has one or more error in frames.");
    }
  }
}

}  // namespace
