// The WavPack reader against wvunpack's summary, and its full scan over damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "audio/Audio_Report.h"
#include "audio/wv/WV_Splitter.h"
#include "baselib/text/TextLine.h"
#include "tests/audio/wv/WvTestFiles.h"
#include "tests/common/TestSupport.h"

using testsupport::TempDir;
using namespace wvtest;

namespace {

// A whole splitter, although these tests use only its reading side: the helpers below take it as a
// WV_Reader.
std::unique_ptr<WV_Splitter> NewReader() {
  return std::make_unique<WV_Splitter>(FileIO_PosixBuffered, WV_Splitter::BufferSize, FileIO_PosixBuffered,
                                       WV_Splitter::BufferSize);
}

std::string Hex(const uint8_t (&digest)[16]) { return testsupport::U8(DigestToText(digest, true)); }

// Every line, the last one too, ends in a line feed, so a golden file must end in one as well.
std::string ReportText(WV_Reader& reader, bool checkErrors) {
  TextLine report;
  reader.PrintInfo(&report, checkErrors);
  std::string text;
  for (const auto& line : report.Lines) text += testsupport::U8(line) + "\n";
  return text;
}

// The modes as wvunpack names them, from our reader's fields.
std::string Modalities(const WV_Reader& r) {
  // The text is compared whole, so the order of the parts is wvunpack's: a lossless file of
  // Quality 3 with ExtraLevel 3 gives "lossless, very high, extra-3". Quality 1 adds nothing.
  std::string text = r.Lossless ? "lossless" : "hybrid lossy";
  if (r.Quality == 0) text += ", fast";
  if (r.Quality == 2) text += ", high";
  if (r.Quality == 3) text += ", very high";
  if (r.Extra) text += r.ExtraLevel > 0 ? ", extra-" + std::to_string(r.ExtraLevel) : ", extra";
  if (r.NoiseShaping) text += ", dns";
  return text;
}

TEST(WvReader, FieldsEqualWvunpackSummary) {
  REQUIRE_TOOL("wvunpack");
  // The correction file would make wvunpack decode lossless; our reader never reads it.
  TempDir alone;
  std::vector<std::string> names;
  // files is filled in the order of Sources(), and the checks rely on it: files[i], summaries[i]
  // and Sources()[i] are the same source.
  for (const Source& s : Sources()) names.push_back(s.Name);
  MakeSources(names);
  std::vector<fs::path> files;
  for (const Source& s : Sources()) {
    files.push_back(SourceFile(s.Name));
    if (s.Name == "correction") {
      // Only the .wv is copied, so in the new folder wvunpack finds no correction file beside it.
      fs::copy_file(files.back(), alone / "correction.wv");
      files.back() = alone / "correction.wv";
    }
  }
  const auto summaries = Summaries(files);
  ASSERT_EQ(summaries.size(), files.size());
  // One reader opens all the sources in turn, so a field left over from the file before would show
  // up as a mismatch here.
  auto reader = NewReader();
  for (size_t i = 0; i < files.size(); ++i) {
    const Source& s = Sources()[i];
    SCOPED_TRACE(s.Name);
    // A copy, because operator[] needs a map it can change. A key wvunpack did not print reads as
    // an empty string and fails the comparison.
    auto summary = summaries[i];
    ASSERT_TRUE(reader->Open(testsupport::U16(files[i].string())));
    // Four bytes per sample can be integers or floats, so the sox arguments decide.
    const std::string kind = s.Bytes == 4 && s.Sox.find("float") != std::string::npos ? "floats" : "ints";
    EXPECT_EQ(summary["source"], std::to_string(reader->BitsPerSample) + "-bit " + kind + " at " +
                                     std::to_string(reader->SampleRate) + " Hz");
    EXPECT_EQ(reader->FloatData, kind == "floats");
    EXPECT_EQ(std::stoi(summary["channels"]), reader->Channels);
    EXPECT_EQ(reader->Channels, s.Channels);
    EXPECT_EQ(reader->BytesPerSample, s.Bytes);
    EXPECT_EQ(summary["modalities"], Modalities(*reader));
    EXPECT_EQ(reader->Lossless, s.Lossless);
    EXPECT_EQ(summary["encoder version"], std::to_string(reader->Version));
    // AverageBitrate is in bits per second and wvunpack prints whole kbps: 705600 becomes "706
    // kbps".
    EXPECT_EQ(summary["ave bitrate"], std::to_string(std::lround(reader->AverageBitrate / 1000.0)) + " kbps");
    if (s.Name == "nomd5") {
      EXPECT_FALSE(reader->HasMD5);
      // Uses count, since operator[] would add the key and hide whether wvunpack printed it.
      EXPECT_EQ(summary.count("original md5"), 0u);
    } else {
      EXPECT_EQ(summary["original md5"], Hex(reader->StoredMD5));
    }
    // The sources last 247.5 CD frames of 1/75 s, that is 3.3 s: 145530 samples at 44100 Hz.
    EXPECT_EQ(reader->NumSamples, std::llround(SourceSeconds * s.Rate));
    EXPECT_NEAR(reader->GetDuration(), SourceSeconds * 1000.0, 0.01);
    EXPECT_EQ(reader->HasApeTag, s.Name == "tagged");
    if (s.Name == "six") {
      // Six low bits set, one for each of the six channels.
      EXPECT_EQ(reader->ChannelMask, 0x3F);
    }
    // A clean file, lossy ones with the MD5 of their original too, passes the full scan.
    EXPECT_FALSE(reader->Scan(false)) << ReportText(*reader, true);
    // Holds only after the full scan above, which decodes the file to its end.
    EXPECT_EQ(reader->SamplesDecoded, reader->NumSamples);
    reader->Close();
  }
}

// Opens the source in its own folder, where the .wvc lies beside it, unlike the copy in the test
// above. The reader must still report the lossy stream and tell the user about the file it
// ignores.
TEST(WvReader, CorrectionFileBesideIsNamedAndNotRead) {
  auto reader = NewReader();
  ASSERT_TRUE(reader->Open(testsupport::U16(SourceFile("correction").string())));
  EXPECT_FALSE(reader->Lossless);
  const std::string report = ReportText(*reader, true);
  EXPECT_NE(report.find("correction file (.wvc) beside this file is not read"), std::string::npos) << report;
  EXPECT_NE(report.find("Encoding method............... Lossy"), std::string::npos) << report;
}

// One way to spoil a source. Apply is a plain function pointer, so the lambdas in the table cannot
// capture anything.
struct Damage {
  const char* Name;
  const char* Source;
  // Changes the file's bytes.
  void (*Apply)(std::vector<uint8_t>&);
  const char* ReportLine;  // a line the report must hold
};

// The flips change a single bit well inside the file, and the cuts keep at least its first half,
// so the start stays intact and Open still succeeds. The nomd5 cases show that damage is found
// without a stored MD5: by the block itself, or by fewer samples than the header announces.
const Damage Damages[] = {
    {"FlippedByteLossless", "normal", [](std::vector<uint8_t>& b) { b[b.size() / 2] ^= 0x10; }, "damaged block"},
    {"FlippedByteWithoutMd5", "nomd5", [](std::vector<uint8_t>& b) { b[b.size() / 2] ^= 0x10; }, "damaged block"},
    {"FlippedByteLossy", "lossy", [](std::vector<uint8_t>& b) { b[b.size() / 3] ^= 0x01; }, "damaged block"},
    {"Truncated", "high", [](std::vector<uint8_t>& b) { b.resize(b.size() * 2 / 3); }, "decodes to"},
    {"TruncatedWithoutMd5", "nomd5", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }, "decodes to"},
};

class WvReaderDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(WvReaderDamage, FullScanReportsIt) {
  const Damage& d = GetParam();
  TempDir dir;
  // The damage is done to bytes in memory and written to the temporary folder, so the source
  // shared with other tests stays whole.
  std::vector<uint8_t> bytes = testsupport::ReadBytes(SourceFile(d.Source));
  d.Apply(bytes);
  testsupport::WriteBytes(dir / "damaged.wv", bytes);
  auto reader = NewReader();
  ASSERT_TRUE(reader->Open(dir.u16("damaged.wv")));
  EXPECT_FALSE(reader->Scan(true));  // the quick scan decodes nothing
  // Must be checked before the full scan: at this point nothing has been decoded that could verify
  // the file.
  EXPECT_FALSE(reader->Verified);
  EXPECT_TRUE(reader->Scan(false));
  const std::string report = ReportText(*reader, true);
  EXPECT_NE(report.find(d.ReportLine), std::string::npos) << report;
  // Compared as a string, since == on two const char* would compare addresses. This source is the
  // lossless one with a stored MD5 and a flipped byte.
  if (std::string(d.Source) == "normal") {
    EXPECT_NE(report.find("MD5 checksum error"), std::string::npos) << report;
  }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WvReaderDamage, ::testing::ValuesIn(Damages),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(WvReader, RefusesWhatIsNotAUsableStream) {
  TempDir dir;
  const std::vector<uint8_t> normal = testsupport::ReadBytes(SourceFile("normal"));
  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
  };
  // A WavPack block header is 32 bytes long, so the last case has a valid header with no data
  // after it.
  std::vector<Case> cases = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"header only", std::vector<uint8_t>(normal.begin(), normal.begin() + 32)},
  };
  // The same reader goes through all the cases, so a refused file must leave it closed and able to
  // try the next.
  auto reader = NewReader();
  for (const Case& c : cases) {
    testsupport::WriteBytes(dir / "bad.wv", c.Bytes);
    EXPECT_FALSE(reader->Open(dir.u16("bad.wv"))) << c.Name;
    EXPECT_FALSE(reader->IsOpen);
  }
  EXPECT_FALSE(reader->Open(dir.u16("missing.wv")));
}

TEST(WvReader, CountLeftOpenInTheHeaderComesFromTheLastBlock) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("wavpack");
  TempDir dir;
  // Written to a pipe, wavpack cannot go back to fill in the count of its first block.
  const auto made = testsupport::Run("cd " + testsupport::ShellQuote(dir.path().string()) +
                                         " && sox -R -n -r 44100 -b 16 -c 2 -t wav - synth 1 sine 440 | "
                                         "wavpack -q -y -i - -o - > piped.wv 2>/dev/null");
  ASSERT_EQ(made.exitCode, 0) << made.output;
  const std::vector<uint8_t> bytes = testsupport::ReadBytes(dir / "piped.wv");
  ASSERT_GE(bytes.size(), 32u);
  // Bytes 12 to 15 hold the total sample count, and all bits set means unknown. The AND is 0xFF
  // only if all four bytes are, so the test stops here if wavpack did fill in the count.
  ASSERT_EQ(bytes[12] & bytes[13] & bytes[14] & bytes[15], 0xFF);
  auto reader = NewReader();
  ASSERT_TRUE(reader->Open(dir.u16("piped.wv")));
  // One second at 44100 Hz, a number the first block does not give.
  EXPECT_EQ(reader->NumSamples, 44100);
  EXPECT_FALSE(reader->Scan(false));
}

TEST(WvReader, ReportMatchesGoldenText) {
  auto reader = NewReader();
  ASSERT_TRUE(reader->Open(testsupport::U16(SourceFile("tagged").string())));
  // Without a report to fill, PrintInfo must still work and return false for this undamaged file.
  EXPECT_FALSE(reader->PrintInfo(nullptr, true));
  EXPECT_EQ(ReportText(*reader, true), testsupport::ReadText(testsupport::TestDataDir() / "wv" / "tagged.report.txt"));
}

TEST(WvReader, RealWorldFilesOpenAndScanAsWvunpackVerifies) {
  const auto names = testsupport::SharedFixtureNames(".wv");
  if (names.empty()) GTEST_SKIP() << "no shared fixtures";
  REQUIRE_TOOL("wvunpack");
  auto reader = NewReader();
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const fs::path path = testsupport::SharedFixtures() / name;
    // Verified one file at a time, so the verdict belongs to this file alone.
    const bool verified = VerifyAll({path}, nullptr);
    if (!reader->Open(testsupport::U16(path.string()))) {
      // Only a stream without a known length, or one wvunpack refuses too, is turned away.
      const auto summary = Summaries({path});
      // The order of the conditions matters: summary[0] is reached only when there is a summary.
      EXPECT_TRUE(!verified || summary.empty() || summary[0].at("duration").find("unknown") != std::string::npos)
          << (summary.empty() ? "" : summary[0].at("duration"));
      continue;
    }
    // Scan returns true when it finds damage, hence the negation.
    EXPECT_EQ(reader->Scan(false), !verified) << ReportText(*reader, true);
    reader->Close();
  }
}

}  // namespace
