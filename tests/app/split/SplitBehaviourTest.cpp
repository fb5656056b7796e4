// The split of a WAVE album in its other situations: gaps added and inverted (and the
// sheet given back), a track left unticked, NoOverwrite, a stop during a track, names that
// would replace the source, and the checks of the split button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheetwork/sheet/DetectAudioFiles.h"
#include "sheetwork/sheet/OpenSheetFile.h"
#include "sheetwork/split/SplitterChoice.h"
#include "app/tasks/TAnyThread.h"
#include "audio/Audio_SplitReport.h"
#include "audio/ape/Ape_Library.h"
#include "baselib/cue/CUE_SheetParser.h"
#include "platform/MessageBoxService.h"
#include "tests/app/split/AlbumFixture.h"
#include "tests/app/split/AlbumSplitTest.h"
#include "tests/app/split/SplitRunner.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using albumtest::Format;
using albumtest::PcmSlice;
using albumtest::SampleAt;
using testsupport::U16;
using testsupport::U8;

class SplitBehaviour : public albumtest::AlbumSplitTest {
 protected:
  void SetUp() override {
    album_ = albumtest::MakeAlbum(dir_ / "album", Format::Wave);
    ASSERT_TRUE(album_.Ok);
    ASSERT_TRUE(albumtest::OpenAlbum(album_, opened_));
    choices_ = albumtest::DefaultChoices();
  }

  std::string SheetText(const fs::path& sheet) {
    CUE_SheetParser parsed;
    EXPECT_TRUE(parsed.Parse(U16(sheet.string()), 1252, TE_Detect));
    return U8(parsed.ToText(0));
  }

  SplitChoices choices_;
};

TEST_F(SplitBehaviour, AddedGapsInTheAudioAndTheNewSheet) {
  choices_.AddGaps = true;
  const fs::path out = dir_ / "out";
  const auto outcome = albumtest::SplitAlbum(opened_, out, choices_, false);
  ASSERT_EQ(outcome.Written.size(), 3u);
  // Track 2 starts at its INDEX 00, so its file holds the gap.
  EXPECT_TRUE(albumtest::DecodePcm({out / "(02) [Band] Two.wav"})[0] ==
              PcmSlice(album_.Pcm, SampleAt(2.2), SampleAt(8.44)));
  EXPECT_EQ(
      SheetText(out / "[Band] Disc.cue"),
      "TITLE Disc\nPERFORMER Band\n"
      "FILE \"(01) [Band] One.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE One\n    PERFORMER Band\n    INDEX 01 00:00:00\n"
      "FILE \"(02) [Band] Two.wav\" WAVE\n  TRACK 02 AUDIO\n    TITLE Two\n    PERFORMER Band\n    INDEX 00 00:00:00\n"
      "    INDEX 01 00:02:00\n"
      "FILE \"(03) [Band] Three.wav\" WAVE\n  TRACK 03 AUDIO\n    TITLE Three\n    PERFORMER Band\n    INDEX 01 "
      "00:00:00\n");
  // The comment header comes first, in UTF-8 without a byte-order mark.
  EXPECT_EQ(testsupport::ReadText(out / "[Band] Disc.cue")
                .rfind(";\r\n;--[ Created by Korvalin ]--\r\n;\r\n"
                       ";----[ https://korvalin.example.org ]----\r\n;\r\n",
                       0),
            0u);
}

// The new sheet read by libcue (without our comment header, which libcue does not know,
// and as plain ANSI text): one FILE per written track, named as the track's file, with the
// gap as INDEX 00 inside the file or as a PREGAP; an unticked track is not in it.
TEST_F(SplitBehaviour, TheNewSheetAsLibcueReadsIt) {
  if (!albumtest::HaveLibcueHelper()) GTEST_SKIP() << "libcue helper not built";
  using albumtest::LibcueTrack;
  struct Case {
    const char* Name;
    bool AddGaps;
    std::vector<uint8_t> Selection;
    std::vector<LibcueTrack> Expected;
  };
  const std::vector<Case> cases = {
      {"without the gaps",
       false,
       {},
       {{0, -1, -1, -1, "(01) [Band] One.wav"}, {0, -1, -1, 150, "(02) [Band] Two.wav"},
        {0, -1, -1, -1, "(03) [Band] Three.wav"}}},
      {"with the gaps",
       true,
       {},
       {{0, -1, -1, -1, "(01) [Band] One.wav"}, {150, -1, 0, 150, "(02) [Band] Two.wav"},
        {0, -1, -1, -1, "(03) [Band] Three.wav"}}},
      {"track 2 unticked",
       true,
       {1, 0, 1, 1},
       {{0, -1, -1, -1, "(01) [Band] One.wav"}, {0, -1, -1, -1, "(03) [Band] Three.wav"}}},
  };
  choices_.Config.Values.CueComment = false;
  choices_.Config.NewCueEncoding = TE_Ansi;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    choices_.AddGaps = c.AddGaps;
    const fs::path out = dir_ / c.Name;
    const auto outcome = albumtest::SplitAlbum(opened_, out, choices_, false, c.Selection);
    ASSERT_EQ(outcome.Written.size(), c.Expected.size());
    const albumtest::LibcueSheet read = albumtest::ReadWithLibcue(out / "[Band] Disc.cue");
    EXPECT_EQ(read.Complaints, "");
    EXPECT_EQ(read.Tracks, c.Expected);
  }
}

TEST_F(SplitBehaviour, InvertedGapsGoToTheTrackBeforeAndTheSheetIsGivenBack) {
  const std::string before = U8(opened_.Sheet.ToText(0));
  choices_.AddGaps = true;
  choices_.InvertGaps = true;
  const fs::path out = dir_ / "out";
  const auto outcome = albumtest::SplitAlbum(opened_, out, choices_, true);
  ASSERT_EQ(outcome.Written.size(), 3u);
  const auto decoded = albumtest::DecodePcm({out / "(01) [Band] One.wav", out / "(02) [Band] Two.wav"});
  EXPECT_TRUE(decoded[0] == PcmSlice(album_.Pcm, 0, SampleAt(4.2)));
  EXPECT_TRUE(decoded[1] == PcmSlice(album_.Pcm, SampleAt(4.2), SampleAt(8.44)));
  EXPECT_EQ(U8(opened_.Sheet.ToText(0)), before);
}

// A last track shorter than its pregap: the gap still goes to the track before. A last
// track whose INDEX 01 lies past the end of the audio keeps its pregap, and the log says so.
TEST_F(SplitBehaviour, InvertedGapsAtTheEndOfTheAudio) {
  struct Case {
    const char* Name;
    const char* LastTrack;  // the INDEX lines of track 3
    double TwoEnds;         // where track 2's output ends and track 3's begins, in seconds
    bool Told;
  };
  const std::vector<Case> cases = {
      {"shorter than its pregap", "    INDEX 00 00:10:00\r\n    INDEX 01 00:11:30\r\n", 11.4, false},
      {"starts after the audio", "    INDEX 00 00:11:00\r\n    INDEX 01 00:12:30\r\n", 11.0, true},
  };
  choices_.AddGaps = true;
  choices_.InvertGaps = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path folder = dir_ / c.Name;
    const albumtest::Album album = albumtest::MakeAlbum(
        folder / "album", Format::Wave,
        std::string("PERFORMER \"Band\"\r\nTITLE \"Disc\"\r\nFILE \"%AUDIO%\" WAVE\r\n"
                    "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    INDEX 01 00:00:00\r\n"
                    "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n    INDEX 01 00:04:00\r\n"
                    "  TRACK 03 AUDIO\r\n    TITLE \"Three\"\r\n") +
            c.LastTrack);
    ASSERT_TRUE(album.Ok);
    albumtest::OpenedAlbum opened;
    ASSERT_TRUE(albumtest::OpenAlbum(album, opened));
    const auto outcome = albumtest::SplitAlbum(opened, folder / "out", choices_, false);
    ASSERT_EQ(outcome.Written.size(), 3u);
    const auto decoded = albumtest::DecodePcm({U8(outcome.Written[1]), U8(outcome.Written[2])});
    EXPECT_TRUE(decoded[0] == PcmSlice(album.Pcm, SampleAt(4.0), SampleAt(c.TwoEnds)));
    EXPECT_TRUE(decoded[1] == PcmSlice(album.Pcm, SampleAt(c.TwoEnds), SampleAt(12.0)));
    // A pregap that stays at its track's start is told.
    ASSERT_EQ(outcome.Failures.Count(), c.Told ? 1 : 0);
    if (c.Told) {
      EXPECT_EQ(U8(*outcome.Failures.GetLine(0)).rfind("The pregap of track 03 stays at its start", 0), 0u);
      EXPECT_EQ(outcome.Failures.GetLevel(0), LOG_Warning);
    }
  }
}

// A hidden track whose pregap runs from the end of the first FILE into the second, and a
// sub-index in the second, both made tracks at the opening: each output holds its own
// stretch of the two FILEs.
TEST_F(SplitBehaviour, AHiddenTrackAcrossTwoFilesAndASubIndexAreCutFromTheirPlaces) {
  const albumtest::Album album = albumtest::MakeAlbum(dir_ / "two", Format::Wave,
                                                      "PERFORMER \"Band\"\r\nTITLE \"Disc\"\r\n"
                                                      "FILE \"%AUDIO%\" WAVE\r\n"
                                                      "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    INDEX 01 00:00:00\r\n"
                                                      "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n    INDEX 00 00:06:00\r\n"
                                                      "FILE \"second.wav\" WAVE\r\n"
                                                      "    INDEX 01 00:01:00\r\n    INDEX 02 00:02:00\r\n"
                                                      "  TRACK 03 AUDIO\r\n    TITLE \"Three\"\r\n    INDEX 01 00:03:00\r\n");
  ASSERT_TRUE(album.Ok);
  ASSERT_TRUE(albumtest::MakeAudioFile(album.Folder / "second.wav", 4.0));
  const std::vector<uint8_t> second = albumtest::TonePcm(4.0);

  // Yes to the hidden track (a pregap of 7 s, over the 5 s limit) and to the sub-index.
  boxes_.fake().QueueAnswer(MB_ANSWER_YES);
  boxes_.fake().QueueAnswer(MB_ANSWER_YES);
  albumtest::OpenedAlbum opened;
  opened.SheetPath = U16(album.Sheet.string());
  OpenSheetOptions options;
  options.HiddenSeconds = 5;
  ASSERT_TRUE(OpenSheetFile(opened.Sheet, opened.SheetPath, 1252, TE_Detect, options, {}).Loaded);
  ASSERT_EQ(boxes_.fake().Count(), 2u);
  DetectAudioFiles(opened.Sheet, opened.DiscTags, DetectOptions{});
  ASSERT_EQ(opened.TrackCount(), 5);

  const fs::path out = dir_ / "out";
  const auto outcome = albumtest::SplitAlbum(opened, out, choices_, true);
  EXPECT_EQ(outcome.Failures.Count(), 0);
  const std::vector<std::string> names = {"(01) [Band] One.wav", "(02) [Band (H)] Two (H).wav", "(02) [Band] Two.wav",
                                          "(02) [Band (01)] Two (01).wav", "(03) [Band] Three.wav"};
  std::vector<fs::path> files;
  for (const std::u16string& path : outcome.Written) files.push_back(U8(path));
  ASSERT_EQ(files.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(files[i].filename().string(), names[i]);

  std::vector<uint8_t> hidden = PcmSlice(album.Pcm, SampleAt(6.0), SampleAt(12.0));
  const std::vector<uint8_t> head = PcmSlice(second, 0, SampleAt(1.0));
  hidden.insert(hidden.end(), head.begin(), head.end());
  const std::vector<std::vector<uint8_t>> expected = {
      PcmSlice(album.Pcm, 0, SampleAt(6.0)), hidden, PcmSlice(second, SampleAt(1.0), SampleAt(2.0)),
      PcmSlice(second, SampleAt(2.0), SampleAt(3.0)), PcmSlice(second, SampleAt(3.0), SampleAt(4.0))};
  const auto decoded = albumtest::DecodePcm(files);
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(decoded[i].size(), expected[i].size());
    EXPECT_TRUE(decoded[i] == expected[i]) << "ffmpeg's decoding differs from the source";
  }
}

// A second FILE of other stream parameters (mono): track 2 ends with the first FILE, and the
// second FILE's audio before track 3 is track 3's pregap, in its output with the gaps added
// and in the new sheet as its INDEX 00, so no audio of the source is left out.
TEST_F(SplitBehaviour, ASecondFileOfOtherParametersGivesItsLeadInToItsFirstTrack) {
  if (!testsupport::HaveTool("sox")) GTEST_SKIP() << "sox missing";
  const albumtest::Album album = albumtest::MakeAlbum(dir_ / "mixed", Format::Wave,
                                                      "PERFORMER \"Band\"\r\nTITLE \"Disc\"\r\n"
                                                      "FILE \"%AUDIO%\" WAVE\r\n"
                                                      "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    INDEX 01 00:00:00\r\n"
                                                      "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n    INDEX 01 00:06:00\r\n"
                                                      "FILE \"mono.wav\" WAVE\r\n"
                                                      "  TRACK 03 AUDIO\r\n    TITLE \"Three\"\r\n    INDEX 01 00:01:00\r\n"
                                                      "  TRACK 04 AUDIO\r\n    TITLE \"Four\"\r\n    INDEX 01 00:03:00\r\n");
  ASSERT_TRUE(album.Ok);
  const fs::path stereo = album.Folder / "stereo.wav";
  ASSERT_TRUE(albumtest::MakeAudioFile(stereo, 4.0));
  const fs::path mono = album.Folder / "mono.wav";
  ASSERT_EQ(testsupport::Run("sox " + testsupport::ShellQuote(stereo.string()) + " -c 1 " +
                             testsupport::ShellQuote(mono.string()))
                .exitCode,
            0);
  const std::vector<uint8_t> second = albumtest::DecodePcm({mono})[0];  // as two equal channels
  ASSERT_EQ(second.size(), static_cast<size_t>(SampleAt(4.0)) * albumtest::PcmFrameBytes);
  albumtest::OpenedAlbum opened;
  ASSERT_TRUE(albumtest::OpenAlbum(album, opened));
  choices_.Config.Values.CueComment = false;
  for (const bool addGaps : {false, true}) {
    SCOPED_TRACE(addGaps ? "gaps added" : "gaps left out");
    choices_.AddGaps = addGaps;
    const auto outcome = albumtest::SplitAlbum(opened, dir_ / (addGaps ? "gaps" : "plain"), choices_, false);
    EXPECT_EQ(outcome.Failures.Count(), 0);
    std::vector<fs::path> files;
    for (const std::u16string& path : outcome.Written) files.push_back(U8(path));
    ASSERT_EQ(files.size(), 4u);
    const auto decoded = albumtest::DecodePcm(files);
    EXPECT_TRUE(decoded[1] == PcmSlice(album.Pcm, SampleAt(6.0), SampleAt(12.0)));
    EXPECT_TRUE(decoded[2] == PcmSlice(second, addGaps ? 0 : SampleAt(1.0), SampleAt(3.0)));
    EXPECT_TRUE(decoded[3] == PcmSlice(second, SampleAt(3.0), SampleAt(4.0)));
    // The new sheet: track 3's pregap is where its output holds it.
    CUE_SheetParser written;
    ASSERT_TRUE(written.Parse(outcome.NewSheet, 1252, TE_Detect));
    const CUE_Track* three = written.GetTrack(2);
    ASSERT_NE(three, nullptr);
    ASSERT_EQ(three->IndexCount(), addGaps ? 2 : 1);
    EXPECT_EQ(three->GetIndex(0)->Time.GetFrames(), 0);
    if (addGaps) {
      EXPECT_EQ(three->GetIndex(0)->Number, 0);
      EXPECT_EQ(three->GetIndex(1)->Number, 1);
      EXPECT_EQ(three->GetIndex(1)->Time.GetFrames(), 75);
    }
  }
}

// One FILE per track with hidden audio before track 1 in a FILE of its own: each INDEX 01
// begins the FILE after its INDEX 00, so each track is cut from the FILE of its INDEX 01,
// and with the gaps added from its INDEX 00 in the FILE before.
TEST_F(SplitBehaviour, OneFilePerTrackWithHiddenAudioBeforeTrackOne) {
  const albumtest::Album album = albumtest::MakeAlbum(dir_ / "htoa", Format::Wave,
                                                      "PERFORMER \"Band\"\r\nTITLE \"Disc\"\r\n"
                                                      "FILE \"hidden.wav\" WAVE\r\n"
                                                      "  TRACK 01 AUDIO\r\n    TITLE \"One\"\r\n    INDEX 00 00:00:00\r\n"
                                                      "FILE \"%AUDIO%\" WAVE\r\n"
                                                      "    INDEX 01 00:00:00\r\n"
                                                      "  TRACK 02 AUDIO\r\n    TITLE \"Two\"\r\n    INDEX 00 00:10:00\r\n"
                                                      "FILE \"second.wav\" WAVE\r\n"
                                                      "    INDEX 01 00:00:00\r\n");
  ASSERT_TRUE(album.Ok);
  ASSERT_TRUE(albumtest::MakeAudioFile(album.Folder / "hidden.wav", 2.0));
  ASSERT_TRUE(albumtest::MakeAudioFile(album.Folder / "second.wav", 4.0));
  const std::vector<uint8_t> hidden = albumtest::TonePcm(2.0);
  const std::vector<uint8_t> second = albumtest::TonePcm(4.0);

  albumtest::OpenedAlbum opened;
  opened.SheetPath = U16(album.Sheet.string());
  OpenSheetOptions options;
  options.HiddenSeconds = 5;  // both pregaps are 2 s: no question
  ASSERT_TRUE(OpenSheetFile(opened.Sheet, opened.SheetPath, 1252, TE_Detect, options, {}).Loaded);
  EXPECT_EQ(boxes_.fake().Count(), 0u);
  DetectAudioFiles(opened.Sheet, opened.DiscTags, DetectOptions{});
  ASSERT_EQ(opened.TrackCount(), 2);

  auto joined = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  std::vector<fs::path> files;
  std::vector<std::vector<uint8_t>> expected;
  for (const bool gaps : {false, true}) {
    choices_.AddGaps = gaps;
    const fs::path out = dir_ / (gaps ? "gaps" : "plain");
    const auto outcome = albumtest::SplitAlbum(opened, out, choices_, false);
    EXPECT_EQ(outcome.Failures.Count(), 0);
    ASSERT_EQ(outcome.Written.size(), 2u);
    for (const std::u16string& path : outcome.Written) files.push_back(U8(path));
    const std::vector<uint8_t> one = PcmSlice(album.Pcm, 0, SampleAt(10.0));
    const std::vector<uint8_t> tail = PcmSlice(album.Pcm, SampleAt(10.0), SampleAt(12.0));
    expected.push_back(gaps ? joined(hidden, one) : one);
    expected.push_back(gaps ? joined(tail, second) : second);
  }
  EXPECT_EQ(SheetText(dir_ / "gaps" / "[Band] Disc.cue"),
            "TITLE Disc\nPERFORMER Band\n"
            "FILE \"(01) [Band] One.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE One\n    PERFORMER Band\n"
            "    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n"
            "FILE \"(02) [Band] Two.wav\" WAVE\n  TRACK 02 AUDIO\n    TITLE Two\n    PERFORMER Band\n"
            "    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n");
  const auto decoded = albumtest::DecodePcm(files);
  ASSERT_EQ(decoded.size(), expected.size());
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].string());
    EXPECT_EQ(decoded[i].size(), expected[i].size());
    EXPECT_TRUE(decoded[i] == expected[i]) << "ffmpeg's decoding differs from the source";
  }
}

TEST_F(SplitBehaviour, AnUntickedTrackIsAbsentEverywhere) {
  const fs::path out = dir_ / "out";
  const auto outcome = albumtest::SplitAlbum(opened_, out, choices_, false, {1, 0, 1, 1});
  ASSERT_EQ(outcome.Written.size(), 2u);
  EXPECT_EQ(albumtest::Listing(out), (std::vector<std::string>{"(01) [Band] One.wav", "(03) [Band] Three.wav", "[Band] Disc.cue",
                                                    "[Band] Disc.m3u"}));
  EXPECT_EQ(testsupport::ReadText(out / "[Band] Disc.m3u"), "#M3U\r\n(01) [Band] One.wav\r\n(03) [Band] Three.wav\r\n");
  const std::string sheet = SheetText(out / "[Band] Disc.cue");
  EXPECT_EQ(sheet.find("Two"), std::string::npos) << sheet;
  // The new sheet numbers what it holds: Three is its second track.
  EXPECT_NE(sheet.find("TRACK 02 AUDIO\n    TITLE Three"), std::string::npos) << sheet;
  EXPECT_EQ(sheet.find("TRACK 03"), std::string::npos) << sheet;
}

TEST_F(SplitBehaviour, NoOverwriteKeepsExistingFilesAndTheListsNameTheNewOnes) {
  const fs::path out = dir_ / "out";
  fs::create_directories(out);
  for (const char* name : {"(01) [Band] One.wav", "[Band] Disc.m3u", "[Band] Disc.cue"})
    testsupport::WriteText(out / name, "old");
  const auto outcome = albumtest::SplitAlbum(opened_, out, choices_, false);
  ASSERT_EQ(outcome.Written.size(), 3u);
  EXPECT_EQ(testsupport::ReadText(out / "(01) [Band] One.wav"), "old");
  EXPECT_EQ(U8(outcome.Playlist), (out / "[Band] Disc (1).m3u").string());
  EXPECT_EQ(U8(outcome.NewSheet), (out / "[Band] Disc (1).cue").string());
  EXPECT_EQ(testsupport::ReadText(out / "[Band] Disc (1).m3u"),
            "#M3U\r\n(01) [Band] One (1).wav\r\n(02) [Band] Two.wav\r\n(03) [Band] Three.wav\r\n");
  EXPECT_NE(SheetText(out / "[Band] Disc (1).cue").find("FILE \"(01) [Band] One (1).wav\""), std::string::npos);

  // Without it, the files are replaced.
  const fs::path again = dir_ / "again";
  fs::create_directories(again);
  testsupport::WriteText(again / "(01) [Band] One.wav", "old");
  choices_.Config.Values.NoOverwrite = false;
  albumtest::SplitAlbum(opened_, again, choices_, false);
  EXPECT_TRUE(albumtest::DecodePcm({again / "(01) [Band] One.wav"})[0] == PcmSlice(album_.Pcm, 0, SampleAt(2.2)));
}

// A mask that names every track after the sheet's own audio file, in its own folder: the
// source and the sheet stay as they are, and the three tracks get three names.
TEST_F(SplitBehaviour, NamesOfTheSourceAndOfEachOtherGetUniqueNames) {
  const std::vector<uint8_t> source = testsupport::ReadBytes(album_.Audio);
  const std::vector<uint8_t> sheet = testsupport::ReadBytes(album_.Sheet);
  choices_.MaskText = u"album";
  choices_.Config.Values.NoOverwrite = false;
  // Named after the sheet: album.m3u, album.cue.
  choices_.Config.Values.M3UMask = choices_.Config.Values.NewCueMask = false;
  const auto outcome = albumtest::SplitAlbum(opened_, album_.Folder, choices_, false);
  ASSERT_EQ(outcome.Written.size(), 3u);
  EXPECT_EQ(U8(outcome.Written[0]), (album_.Folder / "album (1).wav").string());
  EXPECT_EQ(U8(outcome.Written[1]), (album_.Folder / "album (2).wav").string());
  EXPECT_EQ(U8(outcome.Written[2]), (album_.Folder / "album (3).wav").string());
  EXPECT_EQ(U8(outcome.NewSheet), (album_.Folder / "album (1).cue").string());
  EXPECT_TRUE(testsupport::ReadBytes(album_.Audio) == source);
  EXPECT_TRUE(testsupport::ReadBytes(album_.Sheet) == sheet);
}

// Sub-folders from the masks: the lists name the tracks relative to their own folders.
TEST_F(SplitBehaviour, ListsNameTracksRelativeToThemselves) {
  choices_.MaskText = u"%A\\%T\\%n %t";
  choices_.Config.Values.M3UMaskValue = u"lists\\%T";
  choices_.Config.Values.NewCueMaskValue = u"%A\\%T\\%T";
  const fs::path out = dir_ / "out";
  const auto outcome = albumtest::SplitAlbum(opened_, out, choices_, false);
  ASSERT_EQ(outcome.Written.size(), 3u);
  EXPECT_TRUE(fs::exists(out / "Band/Disc/02 Two.wav"));
  EXPECT_EQ(testsupport::ReadText(out / "lists/Disc.m3u"),
            "#M3U\r\n../Band/Disc/01 One.wav\r\n../Band/Disc/02 Two.wav\r\n../Band/Disc/03 Three.wav\r\n");
  EXPECT_NE(SheetText(out / "Band/Disc/Disc.cue").find("FILE \"02 Two.wav\" WAVE"), std::string::npos);
}

// Stopped while track 2 is being written: track 1 stays, nothing of track 2 is left, and
// the lists name track 1 alone. Threaded, the stop is the task's own request.
TEST_F(SplitBehaviour, AStopDuringTrackTwoLeavesTrackOneOnly) {
  for (bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "threaded" : "inline");
    const fs::path out = dir_ / (threaded ? "threaded" : "inline");
    const auto outcome = albumtest::SplitAlbum(opened_, out, choices_, threaded, {}, [threaded](SplitJob& job) {
      const auto duringTrackTwo = [&job] { return job.WrittenTracks().size() == 1 && job.TrackInProgress(); };
      if (threaded) {
        // The stop button's request, made at the moment the work checks for one.
        job.StopRequested = [duringTrackTwo] {
          if (duringTrackTwo()) TAnyThread::Current()->RequestStop();
          return TaskStopRequested();
        };
      } else {
        job.StopRequested = duringTrackTwo;
      }
    });
    EXPECT_EQ(outcome.EndSteps, 1);
    EXPECT_EQ(outcome.Failures.Count(), 0);  // the user's own stop is no failure
    ASSERT_EQ(outcome.Written.size(), 1u);
    EXPECT_EQ(albumtest::Listing(out), (std::vector<std::string>{"(01) [Band] One.wav", "[Band] Disc.cue", "[Band] Disc.m3u"}));
    EXPECT_EQ(testsupport::ReadText(out / "[Band] Disc.m3u"), "#M3U\r\n(01) [Band] One.wav\r\n");
    const std::string sheet = SheetText(out / "[Band] Disc.cue");
    EXPECT_EQ(sheet.find("TRACK 02"), std::string::npos) << sheet;
  }
}

// A track reported as written with damage is a written track: the playlist and the new
// sheet list it like the others, and the end counts it as written with damage.
TEST_F(SplitBehaviour, ATrackWrittenWithDamageIsListedAndCounted) {
  const fs::path out = dir_ / "out";
  SplitJob job(opened_.Sheet, opened_.SheetPath, std::vector<uint8_t>(4, 1), opened_.TrackCount(), choices_);
  ASSERT_TRUE(job.Prepare(U16(out.string())));
  job.Start();
  const CUE_File& file = *opened_.Sheet.GetFile(0);
  for (int i = 0; i < 3; ++i) {
    // What a splitter does: ask for the track, write its file, report it.
    const std::optional<Audio_TrackRequest> request = job.OnTrackOutput(opened_.Sheet, file, i, i, ANY_Tags());
    ASSERT_TRUE(request.has_value());
    testsupport::WriteText(U8(request->Path), "audio");
    Audio_SplitReport report;
    report.Status = i == 1 ? SplitStatus::Damaged : SplitStatus::Ok;
    report.FileIndex = 0;
    report.TrackIndex = report.OverallIndex = i;
    report.OutputPath = request->Path;
    report.Detail = u"audio ends early at 7.00 s";
    report.StartMs = 4000.0 * i;
    report.EndMs = 4000.0 * (i + 1);
    job.OnSplitReport(report);
  }
  job.End();
  EXPECT_EQ(job.WrittenTracks().size(), 3u);
  EXPECT_EQ(testsupport::ReadText(out / "[Band] Disc.m3u"),
            "#M3U\r\n(01) [Band] One.wav\r\n(02) [Band] Two.wav\r\n(03) [Band] Three.wav\r\n");
  EXPECT_NE(SheetText(out / "[Band] Disc.cue").find("FILE \"(02) [Band] Two.wav\" WAVE"), std::string::npos);
  const SplitTally tally = job.Tally();
  EXPECT_EQ(tally.Whole, 2u);
  EXPECT_EQ(tally.Damaged, 1u);
  EXPECT_EQ(U8(SplitEndMessage(tally)),
            "The split ended with problems: 3 of 3 ticked track(s) were written (2 whole, 1 with damage), 0 not at all.");
}

// A sheet over files no splitter reads writes no track and does not end as completed.
TEST_F(SplitBehaviour, ASheetNoSplitterReadsEndsEarly) {
  testsupport::WriteText(dir_ / "disc.xyz", "audio?");
  albumtest::OpenedAlbum opened;
  opened.SheetPath = U16((dir_ / "disc.cue").string());
  opened.Sheet.AddFile(U16((dir_ / "disc.xyz").string()), CUE_FT_Wave)->AddTrack(1, CUE_TT_Audio)->AddIndex(1, 0);
  const auto outcome = albumtest::SplitAlbum(opened, dir_ / "out", choices_, false);
  ASSERT_TRUE(outcome.Prepared);
  EXPECT_EQ(outcome.EndSteps, 1);
  EXPECT_TRUE(outcome.Written.empty());
  EXPECT_TRUE(outcome.Stopped);
  EXPECT_EQ(U8(SplitEndMessage(outcome.Tally)),
            "The split ended with problems: 0 of 1 ticked track(s) were written (0 whole, 0 with damage), 1 not at all.");
  // Nothing was written, so neither is a playlist or a sheet of nothing.
  EXPECT_TRUE(albumtest::Listing(dir_ / "out").empty());
}

// APE files without the codec library: the user is told and sent to its page, nothing is
// written (no playlist, no sheet either), and the end step still runs once.
TEST_F(SplitBehaviour, AnApeSheetWithoutTheCodecLibrary) {
  if (IsApeLibraryLoaded()) GTEST_SKIP() << "the codec library is loaded here";
  testsupport::FakeUrlOpener urls;
  testsupport::WriteText(dir_ / "disc.ape", "MAC ");
  albumtest::OpenedAlbum opened;
  opened.SheetPath = U16((dir_ / "disc.cue").string());
  opened.Sheet.Performer = u"Band";
  opened.Sheet.Title = u"Disc";
  opened.Sheet.AddFile(U16((dir_ / "disc.ape").string()), CUE_FT_Wave)->AddTrack(1, CUE_TT_Audio)->AddIndex(1, 0);
  const fs::path out = dir_ / "out";
  const auto outcome = albumtest::SplitAlbum(opened, out, choices_, true);
  ASSERT_TRUE(outcome.Prepared);
  EXPECT_EQ(outcome.EndSteps, 1);
  EXPECT_TRUE(outcome.Written.empty());
  ASSERT_EQ(boxes_.fake().Count(), 1u);
  EXPECT_EQ(U8(boxes_.fake().Calls()[0].caption), "APE library error");
  EXPECT_EQ(boxes_.fake().Calls()[0].type, 16);
  EXPECT_TRUE(urls.opened.empty());  // our own library: nothing to download
  // No playlist and no sheet that list nothing.
  EXPECT_TRUE(albumtest::Listing(out).empty());
}

TEST_F(SplitBehaviour, TheChecksOfTheSplitButton) {
  struct Case {
    const char* Name;
    std::function<void(albumtest::OpenedAlbum&, SplitChoices&, fs::path&)> Arrange;
    std::u16string Message;
  };
  const std::vector<Case> cases = {
      {"an output folder that cannot be made",
       [&](albumtest::OpenedAlbum&, SplitChoices&, fs::path& out) {
         testsupport::WriteText(dir_ / "file", "x");
         out = dir_ / "file" / "sub";
       },
       u"Unable to create the output directory!"},
      {"no mask selected", [](albumtest::OpenedAlbum&, SplitChoices& c, fs::path&) { c.MaskText.clear(); },
       u"The file mask used to rename generated files is empty."},
      {"FILEs of two formats",
       [](albumtest::OpenedAlbum& o, SplitChoices&, fs::path&) {
         o.Sheet.AddFile(u"/x/other.mp3", CUE_FT_Mp3)->AddTrack(4, CUE_TT_Audio)->AddIndex(1, 0);
       },
       MixedFormatsMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    albumtest::OpenedAlbum opened;
    ASSERT_TRUE(albumtest::OpenAlbum(album_, opened));
    SplitChoices choices = choices_;
    fs::path out = dir_ / "out";
    c.Arrange(opened, choices, out);
    const size_t before = boxes_.fake().Count();
    const auto outcome = albumtest::SplitAlbum(opened, out, choices, false);
    EXPECT_FALSE(outcome.Prepared);
    ASSERT_EQ(boxes_.fake().Count(), before + 1);
    EXPECT_EQ(boxes_.fake().Calls().back().text.rfind(c.Message, 0), 0u) << U8(boxes_.fake().Calls().back().text);
    EXPECT_EQ(boxes_.fake().Calls().back().type, 16);
  }
}

}  // namespace
