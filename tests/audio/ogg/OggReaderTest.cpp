// The Ogg Vorbis reader against oggenc's files: fields and tags as ogginfo and
// vorbiscomment show them, lengths as oggdec decodes them, and damage (cut-off files, a
// page with a broken checksum, headers out of order) as it must be reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "audio/ogg/OGG_Splitter.h"
#include "tests/audio/ogg/OggTestFiles.h"
#include "tests/audio/ogg/OggTools.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using oggtest::OpenOgg;
using testsupport::TempDir;
using testsupport::U8;

// The value after "label: " on ogginfo's first line that has it.
std::string InfoField(const std::string& info, const std::string& label) {
  std::istringstream in(info);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(label + ": ", 0) == 0) return line.substr(label.size() + 2);
  }
  return {};
}

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// Everything our reader says about a sound file, checked against the tools.
void ExpectReaderAgreesWithTools(const fs::path& file) {
  SCOPED_TRACE(file.filename().string());
  auto reader = OpenOgg(file);
  ASSERT_TRUE(reader);
  EXPECT_FALSE(reader->Scan(true));
  EXPECT_TRUE(reader->SyncErrors.empty());

  const std::string info = oggtools::OggInfo({file});
  EXPECT_EQ(std::to_string(reader->Channels()), InfoField(info, "Channels"));
  EXPECT_EQ(std::to_string(reader->SampleRate()), InfoField(info, "Rate"));
  EXPECT_EQ(std::to_string(reader->VorbisVersion()), InfoField(info, "Version"));
  const std::string nominal = InfoField(info, "Nominal bitrate");
  if (reader->BitrateNominal() > 0) {
    EXPECT_DOUBLE_EQ(std::stod(nominal) * 1000, reader->BitrateNominal());
  }

  // vorbiscomment lists the comments in file order; our names are upper case.
  const std::vector<std::string> listed = oggtools::Comments(file);
  ASSERT_EQ(listed.size(), static_cast<size_t>(reader->Tags.GetCommentCount()));
  for (int32_t i = 0; i < reader->Tags.GetCommentCount(); ++i) {
    const std::string& line = listed[static_cast<size_t>(i)];
    const size_t equals = line.find('=');
    EXPECT_EQ(Upper(line.substr(0, equals)), U8(*reader->Tags.GetName(i)));
    EXPECT_EQ(equals == std::string::npos ? "" : line.substr(equals + 1), U8(*reader->Tags.GetValue(i)));
  }
  // ogginfo adds the library version it knows by the vendor's date.
  EXPECT_EQ(InfoField(info, "Vendor").rfind(U8(reader->Tags.GetVendor()), 0), 0u);

  // The last granule position is the number of samples oggdec decodes; the packets' own
  // samples run past it by what the encoder padded the last block with, less than the
  // half of a long block that the last packet adds at most.
  const auto decoded = oggtools::DecodeAll({file});
  const int64_t samples = static_cast<int64_t>(decoded[0].size()) / (2 * reader->Channels());
  EXPECT_EQ(reader->FinalGranule, samples);
  EXPECT_GE(reader->TotalSamples, samples);
  EXPECT_LT(reader->TotalSamples - samples, 4096);
  // The length is what players play: the last granule position trims the last packet.
  EXPECT_DOUBLE_EQ(reader->GetDuration(), static_cast<double>(samples) * 1000.0 / reader->SampleRate());
}

class OggReaderTools : public ::testing::Test {
protected:
  void SetUp() override { REQUIRE_OGG_TOOLS(); }
  TempDir Dir;
};

TEST_F(OggReaderTools, EncodedFilesAgreeWithTheTools) {
  for (const auto* kind : {&oggtest::Stereo(), &oggtest::Mono(), &oggtest::Resampled()}) {
    const fs::path file = oggtest::Encoded(*kind);
    ASSERT_FALSE(file.empty()) << kind->Name;
    ExpectReaderAgreesWithTools(file);
  }
  auto mono = OpenOgg(oggtest::Encoded(oggtest::Mono()));
  ASSERT_TRUE(mono);
  EXPECT_EQ(mono->Channels(), 1);
  mono->Scan(true);
  // 10 s within one long block.
  EXPECT_NEAR(mono->GetDuration(), 10000.0, 2048 * 1000.0 / 44100);
  auto resampled = OpenOgg(oggtest::Encoded(oggtest::Resampled()));
  ASSERT_TRUE(resampled);
  EXPECT_EQ(resampled->SampleRate(), 48000u);
}

TEST_F(OggReaderTools, TagsComeFromTheCommentHeader) {
  auto reader = OpenOgg(oggtest::Encoded(oggtest::Stereo()));
  ASSERT_TRUE(reader);
  const ANY_Tags tags = reader->GetTags();
  EXPECT_EQ(tags.Title, u"Source Title");
  EXPECT_EQ(tags.Artist, u"Source Artist");
  // A comment with two "=" is split at the first.
  ASSERT_NE(reader->Tags.FindComment(u"note"), nullptr);
  EXPECT_EQ(*reader->Tags.FindComment(u"note"), u"a=b");
}

TEST_F(OggReaderTools, ACutOffFileGivesOneCriticalError) {
  const fs::path source = oggtest::Encoded(oggtest::Mono());
  const std::vector<uint8_t> bytes = testsupport::ReadBytes(source);
  const auto pages = oggtools::Pages(bytes);
  ASSERT_GT(pages.size(), 8u);
  const oggtools::Page& middle = pages[pages.size() / 2];
  const size_t cuts[] = {middle.BodyOffset + middle.BodyBytes / 2, middle.Offset + 10, bytes.size() - 1,
                         pages[3].Offset};
  for (size_t cut : cuts) {
    SCOPED_TRACE(cut);
    const fs::path file = Dir / "cut.ogg";
    ASSERT_EQ(testsupport::Run("head -c " + std::to_string(cut) + " " + testsupport::ShellQuote(source.string()) +
                               " > " + testsupport::ShellQuote(file.string()))
                  .exitCode,
              0);
    auto reader = OpenOgg(file);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->Scan(false));
    ASSERT_EQ(reader->SyncErrors.size(), 1u);
    EXPECT_TRUE(reader->SyncErrors[0].Critical);
    EXPECT_GT(reader->GetDuration(), 0.0);
    EXPECT_NE(oggtest::ReportText(*reader, true).find("Last error was critical, file is broken!"), std::string::npos);
  }
}

TEST_F(OggReaderTools, APageWithABrokenChecksumIsAHoleAndReadingGoesOn) {
  const fs::path source = oggtest::Encoded(oggtest::Mono());
  auto whole = OpenOgg(source);
  ASSERT_TRUE(whole);
  whole->Scan(false);
  std::vector<uint8_t> bytes = testsupport::ReadBytes(source);
  const auto pages = oggtools::Pages(bytes);
  const oggtools::Page& broken = pages[pages.size() / 2];
  bytes[broken.BodyOffset + broken.BodyBytes / 2] ^= 0x5A;
  const fs::path file = Dir / "crc.ogg";
  testsupport::WriteBytes(file, bytes);
  EXPECT_NE(oggtools::OggInfo({file}).find("WARNING"), std::string::npos);

  auto reader = OpenOgg(file);
  ASSERT_TRUE(reader);
  EXPECT_TRUE(reader->Scan(false));
  ASSERT_EQ(reader->SyncErrors.size(), 1u);
  EXPECT_FALSE(reader->SyncErrors[0].Critical);
  EXPECT_EQ(reader->SyncErrors[0].PageNumber, static_cast<int64_t>(broken.Sequence) + 1);
  // Read on to the end: only the packets of the broken page are missing.
  EXPECT_EQ(reader->FinalGranule, whole->FinalGranule);
  EXPECT_LT(reader->TotalSamples, whole->TotalSamples);
  EXPECT_GT(reader->TotalSamples, whole->TotalSamples * 9 / 10);
}

TEST_F(OggReaderTools, HeadersOutOfOrderAreRefused) {
  const std::vector<OggPacketCopy> packets = oggtools::Packets(oggtest::Encoded(oggtest::Mono()));
  ASSERT_GT(packets.size(), 10u);
  const auto withFlags = [](OggPacketCopy p, bool bos, bool eos) {
    p.BeginOfStream = bos;
    p.EndOfStream = eos;
    return p;
  };
  struct Case {
    const char* Name;
    std::vector<OggPacketCopy> Headers;
    bool Opens;
  };
  const OggPacketCopy& id = packets[0];
  const OggPacketCopy& comment = packets[1];
  const OggPacketCopy& setup = packets[2];
  const Case cases[] = {
      {"in order", {id, comment, setup}, true},
      {"setup second", {id, withFlags(setup, false, false), comment}, false},
      {"comment first", {withFlags(comment, true, false), id, setup}, false},
      {"identification twice", {id, id, setup}, false},
      {"identification ending the stream", {withFlags(id, true, true), comment, setup}, false},
      {"comment twice", {id, comment, comment}, false},
      {"no setup", {id, comment}, false},
      {"audio in place of the setup", {id, comment, packets[5]}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<OggPacketCopy> stream = c.Headers;
    stream.insert(stream.end(), packets.begin() + 3, packets.end());
    const fs::path file = Dir / "order.ogg";
    testsupport::WriteBytes(file, oggtools::BuildStream(stream, 77, {0, c.Headers.size() - 1}));
    auto reader = OpenOgg(file);
    EXPECT_EQ(reader != nullptr, c.Opens);
    if (reader) {
      EXPECT_FALSE(reader->Scan(false));
    }
  }
}

TEST_F(OggReaderTools, ChainedLinksOfTheSameStreamAreReadOtherStreamsAreNot) {
  const fs::path a = oggtest::Encoded(oggtest::Mono());
  const fs::path b = oggtest::SameSettingsOther();
  const fs::path c = oggtest::OtherSettings();
  auto alone = OpenOgg(a);
  ASSERT_TRUE(alone);
  alone->Scan(false);
  auto second = OpenOgg(b);
  ASSERT_TRUE(second);
  second->Scan(false);

  // A chained file whose second link is the same stream (the same identification and setup
  // headers) is read through both links, and its length is what oggdec plays; a third link
  // of other settings ends the walk.
  const fs::path chained = Dir / "chained.ogg";
  testsupport::Run("cat " + testsupport::ShellQuote(a.string()) + " " + testsupport::ShellQuote(b.string()) + " " +
                   testsupport::ShellQuote(c.string()) + " > " + testsupport::ShellQuote(chained.string()));
  auto reader = OpenOgg(chained);
  ASSERT_TRUE(reader);
  EXPECT_FALSE(reader->Scan(false));
  EXPECT_EQ(reader->TotalSamples, alone->TotalSamples + second->TotalSamples);
  EXPECT_NEAR(reader->GetDuration(), alone->GetDuration() + second->GetDuration(), 1e-6);

  // Pages of another stream between ours are passed over, not taken as the end.
  const auto ours = testsupport::ReadBytes(a);
  const auto theirs = testsupport::ReadBytes(b);
  const auto ourPages = oggtools::Pages(ours);
  const auto theirPages = oggtools::Pages(theirs);
  std::vector<uint8_t> mixed;
  for (size_t i = 0; i < ourPages.size(); ++i) {
    const auto& p = ourPages[i];
    mixed.insert(mixed.end(), ours.begin() + p.Offset, ours.begin() + p.BodyOffset + p.BodyBytes);
    if (i > 0 && i < theirPages.size()) {
      const auto& q = theirPages[i];
      mixed.insert(mixed.end(), theirs.begin() + q.Offset, theirs.begin() + q.BodyOffset + q.BodyBytes);
    }
  }
  const fs::path multiplexed = Dir / "mixed.ogg";
  testsupport::WriteBytes(multiplexed, mixed);
  auto mixedReader = OpenOgg(multiplexed);
  ASSERT_TRUE(mixedReader);
  EXPECT_FALSE(mixedReader->Scan(false));
  EXPECT_EQ(mixedReader->TotalSamples, alone->TotalSamples);
}

TEST(OggReader, FilesThatAreNotOggVorbisDoNotOpen) {
  TempDir dir;
  const std::vector<std::vector<uint8_t>> inputs = {
      {},
      testsupport::HexBytes("4F 67 67 53 00 02"),  // a page header cut short
      std::vector<uint8_t>(20000, 0x4F),
      testsupport::HexBytes("52 49 46 46 24 00 00 00 57 41 56 45"),
  };
  for (size_t i = 0; i < inputs.size(); ++i) {
    const fs::path file = dir / ("x" + std::to_string(i) + ".ogg");
    testsupport::WriteBytes(file, inputs[i]);
    EXPECT_EQ(OpenOgg(file), nullptr) << i;
  }
}

// Real-world files made by others: sound ones agree with the tools; a damaged one opens
// and reports its damage, unless its headers are damaged; one whose Vorbis stream comes
// after another (a video) opens on its Vorbis stream; one without Vorbis does not open.
TEST_F(OggReaderTools, RealWorldFiles) {
  const std::vector<fs::path> files = oggtest::RealWorldFiles();
  if (files.empty()) GTEST_SKIP() << "no shared fixtures";
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string info = oggtools::OggInfo({file});
    auto reader = OpenOgg(file);
    const size_t first = info.find("(#1, serial: ");
    const bool firstIsVorbis = first != std::string::npos && info.find("type vorbis", first) < info.find('\n', first);
    const bool hasVorbis = info.find("type vorbis") != std::string::npos;
    if (!hasVorbis || info.find("Could not decode Vorbis header") != std::string::npos) {
      EXPECT_EQ(reader, nullptr);
      continue;
    }
    ASSERT_TRUE(reader);
    if (!firstIsVorbis) {
      // The tools describe the other stream first; the durations test compares the audio.
      EXPECT_FALSE(reader->Scan(false));
      continue;
    }
    if (info.find("WARNING") != std::string::npos || info.find("ERROR") != std::string::npos) {
      EXPECT_TRUE(reader->Scan(false));
      EXPECT_FALSE(reader->SyncErrors.empty());
    } else {
      reader.reset();
      ExpectReaderAgreesWithTools(file);
    }
  }
}

}  // namespace
