// The FLAC reader against flac and metaflac on files those tools wrote: every kept block
// as `metaflac --list` shows it, and the frames, their count, their samples and the first
// frame as `flac -a` lists them, over block sizes, rates, depths and channel counts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/flac/FLAC_FrameSync.h"
#include "audio/flac/FLAC_Reader.h"
#include "baselib/StringHelpers.h"
#include "baselib/text/TextLine.h"
#include "tests/audio/flac/FlacReaderChecks.h"
#include "tests/audio/flac/FlacTools.h"
#include "tests/common/TestSupport.h"

using testsupport::TempDir;
using testsupport::U16;
namespace fs = std::filesystem;

namespace {

// One row of the test matrix. Synth is the text for sox's synth effect, seconds first and then the
// kind of noise, and Options goes to the flac encoder.
struct Encoding {
  const char* Name;
  uint32_t Rate;
  int Bits;
  int Channels;
  const char* Synth;
  const char* Options;
};

// The rows vary one property at a time where they can. Blocks of 16384 samples at 44100 Hz lie
// outside the FLAC subset, which stops at 4608 for rates up to 48 kHz, so that row needs --lax.
const Encoding Encodings[] = {
    {"level5", 44100, 16, 2, "5 pinknoise", "-5"},
    {"level0", 44100, 16, 2, "5 pinknoise", "-0"},
    {"level8", 44100, 16, 2, "3 pinknoise", "-8"},
    {"block192", 44100, 16, 2, "2 pinknoise", "-5 --blocksize=192"},
    {"block576", 44100, 16, 2, "2 pinknoise", "-5 --blocksize=576"},
    {"block4608", 44100, 16, 2, "4 pinknoise", "-5 --blocksize=4608"},
    {"block16384", 44100, 16, 2, "4 pinknoise", "-5 --lax --blocksize=16384"},
    {"white24bit96k", 96000, 24, 2, "2 whitenoise", "-5"},
    {"rate88200", 88200, 16, 2, "2 pinknoise", "-5"},
    {"rate176400", 176400, 24, 2, "1 pinknoise", "-5"},
    {"rate192k", 192000, 24, 2, "1 whitenoise", "-5"},
    {"rate32k", 32000, 16, 2, "3 pinknoise", "-5"},
    {"mono8bit", 8000, 8, 1, "3 pinknoise", "-5"},
    {"rate11025", 11025, 16, 1, "3 pinknoise", "-5"},
    {"sixChannels", 48000, 16, 6, "2 pinknoise", "-5"},
    {"bits32", 48000, 32, 2, "1 pinknoise vol 0.5", "-5"},
};

// Every encoding made first, then flac -a and metaflac once over all of them.
TEST(ReaderAgainstTools, MetadataFramesAndCountsAgreeForEveryEncoding) {
  REQUIRE_TOOLS("flac", "metaflac", "sox");
  TempDir dir;
  std::vector<fs::path> files;
  for (const Encoding& e : Encodings) {
    // Name becomes the file name, so the names must differ or one encoding would overwrite
    // another.
    files.push_back(dir / (std::string(e.Name) + ".flac"));
    ASSERT_TRUE(flactools::EncodeNoise(files.back(), e.Rate, e.Bits, e.Channels, e.Synth, e.Options)) << e.Name;
  }
  // The test run and the decode are switched off because only the frame listing and the block
  // listing are compared here.
  const auto reports = flactools::ReportAll(files, {.Test = false, .Decode = false});
  for (size_t k = 0; k < files.size(); ++k) {
    // The files were added in table order and the reports are read by the same index, so k names
    // the encoding, its file and its report alike.
    SCOPED_TRACE(Encodings[k].Name);
    flaccheck::ExpectReaderAgrees(files[k], reports[k].Frames, reports[k].Blocks);
  }
}

TEST(ReaderAgainstTools, LoudTwentyFourBitAudioUsesBothResidualCodings) {
  // The 24-bit fixture is only a test of the 5-bit Rice parameters while flac uses them.
  REQUIRE_TOOLS("flac", "sox");
  TempDir dir;
  const fs::path file = dir / "loud.flac";
  // White noise at 24 bits leaves large residuals, which need Rice parameters beyond what the
  // 4-bit coding can hold.
  ASSERT_TRUE(flactools::EncodeNoise(file, 96000, 24, 2, "2 whitenoise", "-5"));
  const auto analysis = testsupport::Run("flac -a -s -c " + testsupport::ShellQuote(file.string()));
  // Checks the fixture and not the reader: RICE2 is flac's name for the residual coding with 5-bit
  // parameters. Without it in the listing, the comparison below would not touch that path.
  EXPECT_NE(analysis.output.find("residual_type=RICE2"), std::string::npos);
  flaccheck::ExpectReaderAgrees(file);
}

TEST(ReaderAgainstTools, PictureLargePaddingTagsCueSheetAndApplication) {
  REQUIRE_TOOLS("flac", "metaflac", "sox");
  TempDir dir;
  const fs::path file = dir / "rich.flac";
  ASSERT_TRUE(flactools::EncodeNoise(file, 44100, 16, 2, "4 pinknoise", "-5"));
  testsupport::WriteBytes(dir / "cover.png", flaccheck::TinyPng());
  testsupport::WriteText(dir / "sheet.cue",
                         "CATALOG 1234567890123\nFILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    ISRC ABCDE1234567\n"
                         "    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 00 00:01:00\n    INDEX 01 00:02:00\n");
  const std::string q = testsupport::ShellQuote(file.string());
  // The padding of 200000 bytes does not fit in 16 bits, so the block's length uses all three
  // bytes of its field.
  ASSERT_EQ(testsupport::Run("metaflac --import-picture-from=" + testsupport::ShellQuote((dir / "cover.png").string()) +
                             " --add-padding=200000 --set-tag=TITLE=Title --set-tag=ARTIST=Artist "
                             "--set-tag=ALBUM=Album --set-tag=DATE=2001 --set-tag=TRACKNUMBER=3 " + q)
                .exitCode,
            0);
  ASSERT_EQ(testsupport::Run("metaflac --import-cuesheet-from=" + testsupport::ShellQuote((dir / "sheet.cue").string()) +
                             " " + q)
                .exitCode,
            0);
  // The block is put in by hand after metaflac has finished, so the tools' own rewriting of the
  // metadata does not act on it.
  flaccheck::InsertApplicationBlock(file, 0x74657374, {'d', 'a', 't', 'a'});
  // Confirms that flac still accepts the file after the insertion. A later disagreement then
  // points at the reader and not at a broken fixture.
  ASSERT_TRUE(flactools::FlacTestPasses(file));
  flaccheck::ExpectReaderAgrees(file);

  // A fresh reader that is only opened, without a scan: the metadata and the tags must be there
  // after Open alone.
  FLAC_Reader reader(FileIO_PosixBuffered, FLAC_Reader::BufferSize);
  ASSERT_TRUE(reader.Open(U16(file.string())));
  EXPECT_EQ(reader.Metadata.CueSheets.size(), 1u);
  EXPECT_EQ(reader.Metadata.Applications.size(), 1u);
  const ANY_Tags tags = reader.GetTags();
  EXPECT_EQ(tags.Title, u"Title");
  EXPECT_EQ(tags.Artist, u"Artist");
  EXPECT_EQ(tags.Album, u"Album");
  EXPECT_EQ(tags.Year, 2001);
  EXPECT_EQ(tags.Track, 3);
}

TEST(ReaderAgainstTools, LeadingId3v2TagIsSkippedAndGivesTheTagsWithoutAComment) {
  REQUIRE_TOOLS("flac", "metaflac", "sox");
  TempDir dir;
  const fs::path file = dir / "id3.flac";
  ASSERT_TRUE(flactools::EncodeNoise(file, 44100, 16, 2, "3 pinknoise", "-5"));
  const std::string q = testsupport::ShellQuote(file.string());
  // With the comment gone, the title and artist checked below can only come from the ID3v2 tag.
  ASSERT_EQ(testsupport::Run("metaflac --remove --block-type=VORBIS_COMMENT " + q).exitCode, 0);
  // mutagen writes the tag in front of the stream.
  const std::string script =
      "import sys; from mutagen.id3 import ID3, TIT2, TPE1; t = ID3(); "
      "t.add(TIT2(encoding=1, text='Id3 title')); t.add(TPE1(encoding=1, text='Id3 artist')); "
      "t.save(sys.argv[1], v2_version=3)";
  // Tries two interpreters and takes the first that can import mutagen. exec replaces the shell,
  // so exit 77 is reached only when neither has the module; a failure of the script itself keeps
  // its own exit code and fails the test.
  const auto tagged = testsupport::Run("for p in /usr/bin/python3 python3; do $p -c 'import mutagen' 2>/dev/null && "
                                       "exec $p -c " + testsupport::ShellQuote(script) + " " + q + "; done; exit 77",
                                       true);
  if (tagged.exitCode == 77) GTEST_SKIP() << "mutagen missing";
  ASSERT_EQ(tagged.exitCode, 0) << tagged.output;
  // Makes sure the tag really stands at the front, since otherwise the checks below would run on a
  // plain FLAC file.
  ASSERT_EQ(testsupport::ReadText(file).substr(0, 3), "ID3");
  flaccheck::ExpectReaderAgrees(file);

  FLAC_Reader reader(FileIO_PosixBuffered, FLAC_Reader::BufferSize);
  ASSERT_TRUE(reader.Open(U16(file.string())));
  EXPECT_TRUE(reader.HasID3v2);
  EXPECT_FALSE(reader.HasVorbisComment);
  EXPECT_EQ(reader.ID3v2Range.Start, 0);
  EXPECT_EQ(reader.GetTags().Title, u"Id3 title");
  EXPECT_EQ(reader.GetTags().Artist, u"Id3 artist");

  // One byte of the marker changed: not a FLAC file.
  std::vector<uint8_t> bytes = testsupport::ReadBytes(file);
  // The position is taken from the reader before Close. Flipping 0x20 changes only the case of an
  // ASCII letter, so this also shows that the marker is matched case-sensitively.
  bytes[static_cast<size_t>(reader.ID3v2Range.End + 2)] ^= 0x20;
  reader.Close();
  testsupport::WriteBytes(dir / "broken.flac", bytes);
  EXPECT_FALSE(reader.Open(U16((dir / "broken.flac").string())));
  EXPECT_FALSE(reader.IsOpen);
}

TEST(ReaderAgainstTools, UnknownTotalFromAPipeIsWalkedByTheQuickScan) {
  REQUIRE_TOOLS("flac", "ffmpeg", "sox");
  TempDir dir;
  const fs::path wav = dir / "src.wav";
  // -R makes the noise the same on each run and -D turns dithering off.
  ASSERT_EQ(testsupport::Run("sox -R -D -n -r 44100 -b 16 -c 2 " + testsupport::ShellQuote(wav.string()) +
                             " synth 3 pinknoise")
                .exitCode,
            0);
  const fs::path file = dir / "piped.flac";
  // A pipe cannot be rewound, so the encoder cannot go back and fill in the total in STREAMINFO
  // after the last frame.
  ASSERT_EQ(testsupport::Run("ffmpeg -v error -nostdin -i " + testsupport::ShellQuote(wav.string()) +
                             " -f flac pipe:1 > " + testsupport::ShellQuote(file.string()))
                .exitCode,
            0);
  const auto blocks = flactools::ListBlocks(file);
  ASSERT_FALSE(blocks.empty());
  // The premise of the test: a total of 0 means unknown. If ffmpeg wrote the real total, the quick
  // scan would have no reason to walk.
  ASSERT_EQ(blocks[0].Fields.at("total samples"), "0");

  FLAC_Reader reader(FileIO_PosixBuffered, FLAC_Reader::BufferSize);
  ASSERT_TRUE(reader.Open(U16(file.string())));
  EXPECT_FALSE(reader.Scan(true));
  // 3 seconds at 44100 Hz are 132300 samples, counted from the frames as the header gives none.
  EXPECT_EQ(reader.SampleCount, 3u * 44100u);
  EXPECT_NEAR(reader.GetDuration(), 3000.0, 1e-6);
  EXPECT_TRUE(reader.FullyScanned);
  flaccheck::ExpectReaderAgrees(file);
}

TEST(ReaderAgainstTools, RealWorldFiles) {
  REQUIRE_TOOLS("flac", "metaflac");
  const fs::path shared = testsupport::SharedFixtures();
  if (shared.empty()) GTEST_SKIP() << "no shared fixtures";
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(shared)) {
    // Looks at the top level of the folder only, and the extension has to be in lower case.
    if (entry.path().extension() == ".flac") files.push_back(entry.path());
  }
  // flac -t, flac -a and metaflac once over all of them; a rejected file on its own.
  const auto reports = flactools::ReportAll(files, {.Decode = false});
  int checked = 0;
  for (size_t k = 0; k < files.size(); ++k) {
    SCOPED_TRACE(files[k].filename().string());
    // flac -t decides which check applies. A file it accepts must agree with the tools in full,
    // and a file it rejects must have its damage reported by the reader.
    if (reports[k].TestPasses) {
      flaccheck::ExpectReaderAgrees(files[k], reports[k].Frames, reports[k].Blocks);
      ++checked;
    } else {
      flaccheck::ExpectDamageReported(files[k]);
    }
  }
  if (checked == 0) GTEST_SKIP() << "no FLAC file among the shared fixtures";
}

}  // namespace
