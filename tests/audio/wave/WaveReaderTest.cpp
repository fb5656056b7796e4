// The WAVE reader against files that sox and ffmpeg write, and against the damaged and
// unusual shapes made from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "audio/wave/WAVE_Splitter.h"
#include "baselib/ByteOrder.h"
#include "baselib/text/TextLine.h"
#include "tests/audio/wave/WaveTestSupport.h"
#include "tests/common/TestSupport.h"

using testsupport::TempDir;
using namespace wavetest;

namespace {

// A new reader for each opened file, so that no field left by an earlier Open can satisfy a later
// check.
std::unique_ptr<WAVE_Splitter> NewWave() {
  return std::make_unique<WAVE_Splitter>(FileIO_PosixBuffered, 262144, FileIO_PosixBuffered, 262144);
}

// One file to generate: Name serves as both the file's name and, with its dashes changed, the
// test's name. Command must hold a bare %s, because Generate puts the path in already quoted for
// the shell.
struct Generated {
  const char* Name;
  const char* Command;  // %s is the output path
};

// Every sample kind the generators write.
const Generated GeneratedFixtures[] = {
    {"sox-u8-mono", "sox -R -n -r 22050 -b 8 -c 1 %s synth 0.7 pinknoise"},
    {"sox-s16-stereo", "sox -R -n -r 44100 -b 16 -c 2 %s synth 0.7 pinknoise"},
    {"sox-s24-extensible-fact", "sox -R -n -r 96000 -b 24 -c 2 %s synth 0.3 pinknoise"},
    {"sox-s32", "sox -R -n -r 48000 -b 32 -e signed-integer -c 2 %s synth 0.5 pinknoise"},
    {"sox-float-fact", "sox -R -n -r 44100 -b 32 -e floating-point -c 2 %s synth 0.5 pinknoise"},
    {"sox-6-channels", "sox -R -n -r 32000 -b 16 -c 6 %s synth 0.4 pinknoise"},
    {"ffmpeg-s24-extensible-list", "ffmpeg -v error -y -f lavfi -i sine=f=440:d=0.6 -ac 2 -c:a pcm_s24le %s"},
    {"ffmpeg-alaw-fact", "ffmpeg -v error -y -f lavfi -i sine=f=440:d=0.5 -c:a pcm_alaw %s"},
    {"ffmpeg-mulaw-fact", "ffmpeg -v error -y -f lavfi -i sine=f=440:d=0.5 -ac 2 -c:a pcm_mulaw %s"},
    {"ffmpeg-float64", "ffmpeg -v error -y -f lavfi -i sine=f=440:d=0.5 -c:a pcm_f64le %s"},
    {"ffmpeg-rf64", "ffmpeg -v error -y -f lavfi -i sine=f=440:d=0.5 -ac 2 -rf64 always %s"},
};

// Replaces the first %s only; a command without one would make replace throw, as find then returns
// npos. The ASSERT ends just this function, so after a failed command the caller still runs on and
// its own checks fail too.
void Generate(const Generated& g, const fs::path& path) {
  std::string command = g.Command;
  command.replace(command.find("%s"), 2, testsupport::ShellQuote(path.string()));
  ASSERT_EQ(testsupport::Run(command, true).exitCode, 0) << command;
}

// Takes sox's reading of the same file as the reference, so no expected numbers are stored here.
// It opens the file with a reader of its own; callers that want to check more have to open it
// again.
void ExpectFieldsAsSox(const fs::path& path) {
  auto wave = NewWave();
  ASSERT_TRUE(wave->Open(testsupport::U16(path.string()))) << path;
  EXPECT_EQ(wave->Channels, SoxInfo(path, 'c'));
  EXPECT_EQ(wave->SampleRate, SoxInfo(path, 'r'));
  EXPECT_EQ(wave->SampleCount, SoxInfo(path, 's'));
  EXPECT_EQ(wave->BitsPerSample, SoxInfo(path, 'b'));
  // Durations are in milliseconds: 22050 samples at 44100 Hz give 500.
  EXPECT_DOUBLE_EQ(wave->GetDuration(), wave->SampleCount * 1000.0 / wave->SampleRate);
  // Scan answers true for a damaged file, so false is the good result here.
  EXPECT_FALSE(wave->Scan(false));
}

// Empty fixture that only carries the parameter; its cases come from GeneratedFixtures through the
// INSTANTIATE_TEST_SUITE_P further down.
class WaveGenerated : public ::testing::TestWithParam<Generated> {};

TEST_P(WaveGenerated, FieldsMatchSox) {
  // Needed for the ffmpeg cases as well, since the expected fields are read with sox.
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("ffmpeg");
  TempDir dir;
  const Generated& g = GetParam();
  const fs::path path = dir / (std::string(g.Name) + ".wav");
  Generate(g, path);
  ExpectFieldsAsSox(path);
  auto wave = NewWave();
  ASSERT_TRUE(wave->Open(testsupport::U16(path.string())));
  EXPECT_TRUE(wave->IsCuttable());
}

// A refused shape says why: a chunk it cannot do without runs past the end, a chunk is
// missing, or the file is no RIFF/WAVE form at all.
TEST(WaveReader, RefusedShapesSayWhy) {
  TempDir dir;
  // The whole form is 12 + 8 + 16 = 36 bytes. Dropping four leaves the fmt header claiming 16
  // bytes with 12 present, which is the overrun at byte 12 that the message names.
  std::vector<uint8_t> cutFormat = MakeRiff({{"fmt ", FmtBody(1, 2, 44100, 16)}});
  cutFormat.resize(cutFormat.size() - 4);
  const std::vector<uint8_t> noData = MakeRiff({{"fmt ", FmtBody(1, 2, 44100, 16)}});
  const std::vector<uint8_t> noFormat = MakeRiff({{"data", std::vector<uint8_t>(64)}});
  // Zeros behind a four-byte mark: the mark alone has to be enough for the refusal to name the
  // other format. The same 200 bytes without it get the general message.
  std::vector<uint8_t> notRiff(200, 0);
  std::copy_n("fLaC", 4, notRiff.begin());
  // The reasons are compared word for word, so a change to the reader's wording has to be made
  // here too. Length matters as well: 20 zero bytes are refused as too short, while the 32 bytes
  // of cutFormat get as far as the look at the chunks.
  const std::pair<std::vector<uint8_t>, const char*> cases[] = {
      {cutFormat, "The file's WAVE chunk [fmt ] at byte 12 runs past the end of the file."},
      {noData, "The file's WAVE form holds no data chunk."},
      {noFormat, "The file's WAVE form holds no fmt chunk."},
      {notRiff, "The file is not a WAVE file: it is a FLAC file."},
      {std::vector<uint8_t>(20, 0), "The file is too short to hold one frame of audio."},
      {std::vector<uint8_t>(200, 0), "The file is not a WAVE file: no WAVE stream was found in it."},
  };
  for (const auto& [bytes, reason] : cases) {
    SCOPED_TRACE(reason);
    testsupport::WriteBytes(dir / "shape.wav", bytes);
    auto wave = NewWave();
    EXPECT_FALSE(wave->Open(dir.u16("shape.wav")));
    EXPECT_EQ(testsupport::U8(wave->OpenRefusal), reason);
  }
}

// Compressed data is refused at open with its encoding named, plain or in an extensible fmt.
TEST(WaveReader, CompressedDataIsRefusedWithItsEncoding) {
  REQUIRE_TOOL("ffmpeg");
  TempDir dir;
  const fs::path ima = dir / "ima.wav";
  Generate({"ima", "ffmpeg -v error -y -f lavfi -i sine=f=440:d=0.5 -c:a adpcm_ima_wav %s"}, ima);
  // An extensible fmt body built by hand: the 16 basic bytes, a two-byte extension size and the 22
  // bytes it announces make 40. The sub-format starts at byte 24, after the size, the valid bits
  // and the channel mask. Its other bytes stay zero, so the encoding has to be named from the
  // leading code alone.
  std::vector<uint8_t> extensible = FmtBody(0xFFFE, 1, 8000, 4);
  extensible.resize(40, 0);
  extensible[16] = 22;
  extensible[24] = 0x02;  // Microsoft ADPCM as the sub-format
  testsupport::WriteBytes(dir / "ms.wav", MakeRiff({{"fmt ", extensible}, {"data", std::vector<uint8_t>(64)}}));
  const std::pair<fs::path, const char*> cases[] = {
      {ima, "The file is a WAVE file of IMA ADPCM: only PCM, float, A-law and mu-law data is cut."},
      {dir / "ms.wav", "The file is a WAVE file of Microsoft ADPCM: only PCM, float, A-law and mu-law data is cut."},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path.filename().string());
    auto wave = NewWave();
    EXPECT_FALSE(wave->Open(testsupport::U16(path.string())));
    // The reason must outlive the failed open: the reader is closed, yet OpenRefusal can still be
    // read.
    EXPECT_FALSE(wave->IsOpen);
    EXPECT_EQ(testsupport::U8(wave->OpenRefusal), reason);
  }
}

// GoogleTest accepts only letters, digits and underscores in these names, so "sox-u8-mono" becomes
// "sox_u8_mono". Two names that differ only in dash and underscore would collide.
INSTANTIATE_TEST_SUITE_P(Fixtures, WaveGenerated, ::testing::ValuesIn(GeneratedFixtures), [](const auto& info) {
  std::string name = info.param.Name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

// Shapes made from one sox file: each opens (with the fields sox reads) or fails.
TEST(WaveReader, UnusualAndDamagedShapes) {
  REQUIRE_TOOL("sox");
  TempDir dir;
  const fs::path source = dir / "source.wav";
  ASSERT_EQ(testsupport::Run("sox -R -n -r 44100 -b 16 -c 2 " + source.string() + " synth 0.5 pinknoise").exitCode, 0);
  const std::vector<Chunk> chunks = ReadChunks(testsupport::ReadBytes(source));
  // Guards the two indexes below, and makes sure that the source brings no extra chunk into the
  // shapes built from it.
  ASSERT_EQ(chunks.size(), 2u);
  const Chunk& fmt = chunks[0];
  const Chunk& data = chunks[1];
  // The body is 4 + 4 + 4 + 3 = 15 bytes, so the list-before-fmt case also needs the pad byte
  // skipped before fmt is found.
  const Chunk list{"LIST", {'I', 'N', 'F', 'O', 'I', 'S', 'F', 'T', 3, 0, 0, 0, 'a', 'b', 0}};  // odd size
  const Chunk odd{"junk", {1, 2, 3}};

  // Appends without touching the RIFF size, so the tail lies beyond the end that the form
  // declares.
  auto withTail = [](std::vector<uint8_t> file, const std::vector<uint8_t>& tail) {
    file.insert(file.end(), tail.begin(), tail.end());
    return file;
  };
  std::vector<uint8_t> tag(128, 'x');
  std::copy_n("TAG", 3, tag.begin());
  // A complete data chunk of four bytes. If the reader went on past the RIFF end and took it, the
  // data size check below would no longer match the source.
  std::vector<uint8_t> strayData = {'d', 'a', 't', 'a', 4, 0, 0, 0, 9, 9, 9, 9};
  std::vector<uint8_t> notWave = MakeRiff({fmt, data});
  // Byte 8 holds the form type, after "RIFF" and the size. All the chunks stay intact, so the type
  // alone must cause the refusal.
  std::copy_n("AVI ", 4, notWave.begin() + 8);

  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
    bool Opens;
  };
  const Case cases[] = {
      {"list-before-fmt", MakeRiff({list, fmt, data}), true},
      {"odd-chunk-with-pad", MakeRiff({fmt, odd, data}), true},
      {"trailing-tag", withTail(MakeRiff({fmt, data}), tag), true},
      {"data-chunk-after-riff-end-ignored", withTail(MakeRiff({fmt, data}), strayData), true},
      {"no-fmt", MakeRiff({list, data}), false},
      {"no-data", MakeRiff({fmt, list}), false},
      {"not-wave", notWave, false},
      {"empty", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path path = dir / (std::string(c.Name) + ".wav");
    testsupport::WriteBytes(path, c.Bytes);
    auto wave = NewWave();
    EXPECT_EQ(wave->Open(testsupport::U16(path.string())), c.Opens);
    EXPECT_EQ(wave->IsOpen, c.Opens);
    if (!c.Opens) {
      // A refused open must also let go of the file it had opened for reading.
      EXPECT_FALSE(wave->Input()->IsOpen);
      continue;
    }
    ExpectFieldsAsSox(path);
    // The fields alone could agree by chance; size and bytes show that the source's own data chunk
    // was found.
    EXPECT_EQ(wave->DataSize(), data.Body.size());
    EXPECT_EQ(DataOf(path), data.Body);
  }
}

// Files cut short, as an interrupted copy or download leaves them, open with the whole
// sample frames that are there and count as damaged; a missing pad byte after an odd last
// chunk is no damage.
TEST(WaveReader, FilesCutShortOpenWithTheWholeSampleFramesThatAreThere) {
  TempDir dir;
  const Chunk fmt{"fmt ", FmtBody(1, 2, 8000, 16)};
  const Chunk data{"data", std::vector<uint8_t>(4000, 5)};
  const Chunk oddMono{"data", std::vector<uint8_t>(4001, 9)};
  const Chunk fmtMono{"fmt ", FmtBody(1, 1, 8000, 8)};

  // The data chunk's own size is left as it was, so it still claims the dropped bytes. With
  // fixRiffSize the RIFF size agrees with the shortened file, and only the data chunk gives the
  // loss away.
  auto cut = [](std::vector<uint8_t> file, size_t dropped, bool fixRiffSize) {
    file.resize(file.size() - dropped);
    if (fixRiffSize) WriteLE32(file.data() + 4, static_cast<uint32_t>(file.size() - 8));
    return file;
  };
  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
    uint32_t Samples;
    bool Damaged;
  };
  // Dropping 1003 of 4000 data bytes leaves 2997: 749 whole frames of four bytes, and one byte
  // over that is not counted. In the odd mono cases the dropped byte is the pad after 4001
  // samples, so no audio is lost.
  const Case cases[] = {
      {"riff-size-claims-the-lost-part", cut(MakeRiff({fmt, data}), 1003, false), (4000 - 1003) / 4, true},
      {"riff-size-of-what-is-there", cut(MakeRiff({fmt, data}), 1003, true), (4000 - 1003) / 4, true},
      {"riff-size-eight-too-large", [&] {
         std::vector<uint8_t> file = MakeRiff({fmt, data});
         // The file's full length instead of the length less 8. All 4000 data bytes are there, so
         // the overlong claim must not count as damage.
         WriteLE32(file.data() + 4, static_cast<uint32_t>(file.size()));
         return file;
       }(), 1000, false},
      {"odd-last-chunk-without-its-pad-byte", cut(MakeRiff({fmtMono, oddMono}), 1, false), 4001, false},
      {"odd-last-chunk-without-pad-and-riff-size", cut(MakeRiff({fmtMono, oddMono}), 1, true), 4001, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path path = dir / (std::string(c.Name) + ".wav");
    testsupport::WriteBytes(path, c.Bytes);
    auto wave = NewWave();
    ASSERT_TRUE(wave->Open(testsupport::U16(path.string())));
    EXPECT_EQ(wave->SampleCount, c.Samples);
    EXPECT_EQ(wave->Scan(false), c.Damaged);
    // Damage does not stop a split: the whole frames that remain can still be cut.
    EXPECT_TRUE(wave->IsCuttable());
  }
}

TEST(WaveReader, PadByteSkippedAndDataPositionFound) {
  TempDir dir;
  const std::vector<uint8_t> samples(40, 7);
  const fs::path path = dir / "pad.wav";
  testsupport::WriteBytes(path, MakeRiff({{"LIST", {1, 2, 3}}, {"fmt ", FmtBody(1, 2, 8000, 16)}, {"data", samples}}));
  auto wave = NewWave();
  ASSERT_TRUE(wave->Open(testsupport::U16(path.string())));
  // Both positions are those of the chunk's header, not its body. The RIFF header takes 12 bytes
  // and LIST 8 + 3 + 1 with its pad, so fmt starts at 24; its 8 + 16 bytes put data at 48. Without
  // the pad, the search would look for fmt at 23.
  EXPECT_EQ(wave->FormatPosition, 12 + 8 + 4);
  EXPECT_EQ(wave->DataPosition, 12 + 8 + 4 + 8 + 16);
  // 40 bytes at four per frame are 10 samples, which at 8000 Hz last 1.25 ms.
  EXPECT_EQ(wave->SampleCount, 10u);
  EXPECT_DOUBLE_EQ(wave->GetDuration(), 1.25);
}

// Zero bits make a frame of zero bytes, so the 64 data bytes cannot be divided into samples, and
// no fact chunk gives a count instead. The file still opens, but with nothing to cut.
TEST(WaveReader, ZeroBitsPerSampleWithoutFactHasNoSamples) {
  TempDir dir;
  const fs::path path = dir / "zero.wav";
  testsupport::WriteBytes(path, MakeRiff({{"fmt ", FmtBody(1, 2, 8000, 0)}, {"data", std::vector<uint8_t>(64)}}));
  auto wave = NewWave();
  ASSERT_TRUE(wave->Open(testsupport::U16(path.string())));
  EXPECT_EQ(wave->SampleCount, 0u);
  EXPECT_EQ(wave->GetDuration(), 0.0);
  EXPECT_FALSE(wave->IsCuttable());
}

TEST(WaveReader, LongFormatChunkIsKeptToFortyBytes) {
  TempDir dir;
  std::vector<uint8_t> body = FmtBody(1, 1, 8000, 8);
  // Longer than the 40 bytes of an extensible fmt. The reader keeps 40 but must step over all 60
  // to reach the data chunk; the 80 samples checked below show that it does.
  body.resize(60, 0x55);
  const fs::path path = dir / "long.wav";
  testsupport::WriteBytes(path, MakeRiff({{"fmt ", body}, {"data", std::vector<uint8_t>(80)}}));
  auto wave = NewWave();
  ASSERT_TRUE(wave->Open(testsupport::U16(path.string())));
  EXPECT_EQ(wave->FormatBodySize(), 40u);
  EXPECT_EQ(wave->SampleCount, 80u);
  TextLine report;
  wave->PrintInfo(&report, false);
  bool found = false;
  // The report gives the length that was kept, not the 60 bytes in the file.
  for (const auto& line : report.Lines) found = found || line == u"[*] Chunk length.................. 40 bytes(s)";
  EXPECT_TRUE(found);
}

// Chunks other programs write: a short fact chunk beside PCM or float data, and a broken
// chunk after complete fmt and data chunks. The data chunk gives the length; the broken
// chunk is named in the report. Before the data it still refuses the file, and so does a
// broken fact chunk beside compressed data, whose count would be half read; beside PCM the
// fact chunk counts nothing, so a broken one is passed over.
TEST(WaveReader, DataChunkGivesTheLengthOfPcmAndFloat) {
  TempDir dir;
  const std::vector<uint8_t> data(8000);
  const std::vector<uint8_t> fact = testsupport::HexBytes("0A 00 00 00");  // 10 samples
  const std::vector<uint8_t> alawFact = testsupport::HexBytes("40 1F 00 00");  // 8000 samples
  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
    bool Opens;
    uint32_t Samples;
    const char* ReportLine;
  };
  // The broken chunk follows 12 bytes of RIFF header, 24 of fmt, 8 of data header and 8000 of
  // data, which makes 8044.
  const char* broken = "Chunk [iXML] at byte 8044 runs past the end of the file and was passed over.";
  // The 8000 data bytes give 1000 float frames of 8 bytes or 2000 PCM frames of 4, whatever the 10
  // in the short fact chunk says. A null ReportLine means that no chunk may be reported as passed
  // over.
  const Case cases[] = {
      {"float-short-fact", MakeRiff({{"fmt ", FmtBody(3, 2, 44100, 32)}, {"fact", fact}, {"data", data}}), true, 1000,
       nullptr},
      {"pcm-short-fact", MakeRiff({{"fmt ", FmtBody(1, 2, 44100, 16)}, {"fact", fact}, {"data", data}}), true, 2000,
       nullptr},
      {"alaw-fact-counts", MakeRiff({{"fmt ", FmtBody(6, 1, 8000, 8)}, {"fact", alawFact}, {"data", data}}), true,
       8000, nullptr},
      {"broken-after-data", WithBrokenTail(MakeRiff({{"fmt ", FmtBody(1, 2, 44100, 16)}, {"data", data}})), true,
       2000, broken},
      {"broken-before-data", MakeRiff({{"fmt ", FmtBody(1, 2, 44100, 16)}, {"iXML", std::vector<uint8_t>(20)},
                                       {"data", data}}),
       false, 0, nullptr},
      {"broken-fact-after-data", WithBrokenTail(MakeRiff({{"fmt ", FmtBody(1, 2, 44100, 16)}, {"data", data}})),
       true, 2000, "Chunk [fact] at byte 8044 runs past the end of the file and was passed over."},
      {"broken-alaw-fact-after-data", WithBrokenTail(MakeRiff({{"fmt ", FmtBody(6, 1, 8000, 8)}, {"data", data}})),
       false, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<uint8_t> bytes = c.Bytes;
    // The iXML chunk starts at 12 + 8 + 16 = 36 and its size is four bytes further on. The new
    // size reaches far past the file of some 8 KB, so the data chunk behind it is out of reach.
    if (std::string(c.Name) == "broken-before-data") WriteLE32(bytes.data() + 36 + 4, 0x00FFFFFF);  // iXML's size
    // Renames the broken tail chunk in place. Both the PCM and the A-law case match this name, so
    // the same damage is tried where the fact chunk is ignored and where it counts.
    if (std::string(c.Name).find("fact-after-data") != std::string::npos) std::copy_n("fact", 4, bytes.begin() + 8044);
    const fs::path path = dir / (std::string(c.Name) + ".wav");
    testsupport::WriteBytes(path, bytes);
    auto wave = NewWave();
    ASSERT_EQ(wave->Open(testsupport::U16(path.string())), c.Opens);
    if (!c.Opens) continue;
    EXPECT_EQ(wave->SampleCount, c.Samples);
    EXPECT_EQ(wave->DataSize(), data.size());
    TextLine report;
    // False also for the files with a broken chunk behind the data: passing it over is told in the
    // report's lines, not by the result.
    EXPECT_FALSE(wave->PrintInfo(&report, true));
    const auto named = std::find_if(report.Lines.begin(), report.Lines.end(), [](const std::u16string& line) {
      return line.find(u"passed over") != std::u16string::npos;
    });
    if (c.ReportLine)
      EXPECT_TRUE(named != report.Lines.end() && *named == testsupport::U16(c.ReportLine));
    else
      EXPECT_TRUE(named == report.Lines.end());
  }
}

// The whole report of an extensible file with a fact chunk.
TEST(WaveReader, ReportMatchesGoldenText) {
  TempDir dir;
  // The values have to agree with each other: 48000 frames of 6 bytes are 288000 bytes per second,
  // and the 6000 data bytes below are the 1000 samples that the fact chunk states.
  const std::vector<uint8_t> fmt = testsupport::HexBytes(
      "FE FF | 02 00 | 80 BB 00 00 | 00 65 04 00 | 06 00 | 18 00"  // extensible, 2 ch, 48 kHz, 24 bit
      "16 00 | 14 00 | 03 00 00 00"                                   // 22 more bytes, 20 valid bits, FL FR
      "01 00 00 00 00 00 10 00 80 00 00 AA 00 38 9B 71");             // PCM sub-format
  const std::vector<uint8_t> fact = testsupport::HexBytes("E8 03 00 00");  // 1000 samples
  const fs::path path = dir / "golden.wav";
  testsupport::WriteBytes(path, MakeRiff({{"fmt ", fmt}, {"fact", fact}, {"LIST", {'I', 'N', 'F', 'O'}},
                                          {"data", std::vector<uint8_t>(6000)}}));
  auto wave = NewWave();
  ASSERT_TRUE(wave->Open(testsupport::U16(path.string())));
  TextLine report;
  EXPECT_FALSE(wave->PrintInfo(&report, true));
  std::string text;
  // Each line gets a newline, the last one included, so the stored text must end with one too.
  for (const auto& line : report.Lines) text += testsupport::U8(line) + "\n";
  EXPECT_EQ(text, testsupport::ReadText(testsupport::TestDataDir() / "wave" / "extensible-fact.report.txt"));
}

}  // namespace
