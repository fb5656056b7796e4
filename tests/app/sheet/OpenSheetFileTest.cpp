// Opening a file as the working sheet: cue sheets and xmcd descriptions, the log, the
// failures with their messages, and the questions about hidden tracks and sub-indexes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sheetwork/sheet/OpenSheetFile.h"
#include "baselib/cue/CUE_SheetParser.h"
#include "tests/app/fakes/FakeServices.h"
#include "tests/app/fakes/TestLanguages.h"
#include "tests/app/split/AlbumFixture.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::U16;
using testsupport::U8;

// Runs OpenSheetFile on sheets written to a temporary folder, with the user's part played by
// fakes. The service callbacks record each log shown and each path asked about, and answer with
// chosen_; message boxes are recorded by boxes_. Tests set chosen_, options_ or queued answers
// before calling Open, then check the result, the sheet and the records.
class OpenSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    // Flattens a log into one string, a line per entry as level|value|text, so that a test can
    // compare it whole, as in "3|-1|No track found!".
    services_.ShowLog = [this](const TextLineLog& log) {
      std::string text;
      for (int i = 0; i < log.Count(); ++i)
        text +=
            std::to_string(log.GetLevel(i)) + "|" + std::to_string(log.GetValue(i)) + "|" + U8(*log.GetLine(i)) + "\n";
      logs_.push_back(text);
    };
    // An empty chosen_ stands for a user who cancels. The path is recorded either way, so asked_
    // also proves when no question was put.
    services_.ChooseMissing = [this](const CUE_File& file) -> std::optional<std::u16string> {
      asked_.push_back(U8(file.Name.Path));
      return chosen_;
    };
    // An xmcd description names no audio file, so this question carries a folder instead of a
    // FILE.
    services_.ChooseDescribedAudioFile = [this](const std::u16string& folder) -> std::optional<std::u16string> {
      asked_.push_back(U8(folder));
      return chosen_;
    };
  }

  // Every call opens into the same sheet_, and the logs, questions and boxes add up over the calls
  // of one test.
  OpenSheetResult Open(const std::string& name, const std::string& text) {
    testsupport::WriteText(dir_ / name, text);
    return OpenSheetFile(sheet_, U16((dir_ / name).string()), 1252, TE_Detect, options_, services_);
  }

  std::vector<std::u16string> BoxTexts() {
    std::vector<std::u16string> texts;
    for (const auto& call : boxes_.fake().Calls()) texts.push_back(call.text);
    return texts;
  }

  // Members are built in this order and destroyed in reverse, so the test languages and fake boxes
  // are in place before the sheet exists and outlast it.
  testsupport::ScopedTestLanguages languages_;
  testsupport::ScopedFakeMessageBoxes boxes_;
  testsupport::TempDir dir_;
  CUE_SheetParser sheet_;
  OpenSheetOptions options_;
  OpenSheetServices services_;
  std::vector<std::string> logs_;
  std::vector<std::string> asked_;
  std::optional<std::u16string> chosen_;
};

TEST_F(OpenSheet, ACueSheetWithItsFilesFound) {
  // Only disc.flac exists while the sheet names disc.wav, so the file has to be found under
  // another extension. That happens without a question and doesn't mark the sheet modified.
  ASSERT_TRUE(albumtest::MakeAudioFile(dir_ / "disc.flac"));
  const OpenSheetResult result = Open("disc.cue",
                                      "PERFORMER Band\nFILE disc.wav WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                      "  TRACK 02 AUDIO\n    INDEX 01 00:00:30\n");
  ASSERT_TRUE(result.Loaded);
  EXPECT_TRUE(result.IsCueFile);
  EXPECT_FALSE(result.Modified);
  EXPECT_EQ(U8(sheet_.GetFile(0)->Name.Path), (dir_ / "disc.flac").string());
  // Tracks are counted from 0, so this is TRACK 02. It has no PERFORMER of its own and takes the
  // disc's.
  EXPECT_EQ(U8(sheet_.GetTrack(1)->Performer.Value), "Band");
  EXPECT_TRUE(asked_.empty());
  EXPECT_EQ(boxes_.fake().Count(), 0u);
}

TEST_F(OpenSheet, AFailedParseShowsTheLogAndLeavesNoSheet) {
  // INDEX comes before any TRACK, which makes the parse fail.
  const OpenSheetResult result = Open("bad.cue", "FILE a.wav WAVE\n    INDEX 01 00:00:00\n");
  EXPECT_FALSE(result.Loaded);
  ASSERT_EQ(logs_.size(), 1u);
  // rfind with position 0 tests only the start of the string, leaving the message's wording open.
  EXPECT_EQ(logs_[0].rfind("3|2|", 0), 0u) << logs_[0];
  EXPECT_FALSE(sheet_.IsLoaded());
  // The FILE line before the error must not leave its entry behind.
  EXPECT_EQ(sheet_.FileCount(), 0);
}

TEST_F(OpenSheet, NoTrackFound) {
  const OpenSheetResult result = Open("empty.cue", "TITLE \"Nothing\"\n");
  EXPECT_FALSE(result.Loaded);
  ASSERT_EQ(logs_.size(), 1u);
  // The sheet's one line is valid, so the complaint about the missing track is the whole log.
  EXPECT_EQ(logs_[0], "3|-1|No track found!\n");
  EXPECT_FALSE(sheet_.IsLoaded());
}

TEST_F(OpenSheet, AFileThatStaysMissing) {
  const OpenSheetResult result = Open("disc.cue", "FILE gone.wav WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  EXPECT_FALSE(result.Loaded);
  // chosen_ is empty, so the user is asked once and cancels; only then does the error box come up,
  // naming the same full path.
  EXPECT_EQ(asked_, std::vector<std::string>{(dir_ / "gone.wav").string()});
  ASSERT_EQ(boxes_.fake().Count(), 1u);
  EXPECT_EQ(boxes_.fake().Calls()[0].type, 16);
  EXPECT_EQ(U8(boxes_.fake().Calls()[0].text),
            "Unable to find the source file audio specified in CUE file.\n\n[" + (dir_ / "gone.wav").string() + "]");
  EXPECT_FALSE(sheet_.IsLoaded());
}

TEST_F(OpenSheet, AChosenFileMarksTheSheetModified) {
  ASSERT_TRUE(albumtest::MakeAudioFile(dir_ / "elsewhere.mp3"));
  chosen_ = U16((dir_ / "elsewhere.mp3").string());
  const OpenSheetResult result = Open("disc.cue", "FILE gone.wav WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  EXPECT_TRUE(result.Loaded);
  // A file picked by the user changes the sheet, unlike one found by the search itself.
  EXPECT_TRUE(result.Modified);
  EXPECT_EQ(U8(sheet_.GetFile(0)->Name.Path), (dir_ / "elsewhere.mp3").string());
}

TEST_F(OpenSheet, AnUnsupportedKindOfFile) {
  // The file has to exist: otherwise the opening would fail earlier, as a missing file, and never
  // reach the check of its format.
  testsupport::WriteText(dir_ / "disc.bin", "raw sectors");
  const OpenSheetResult result =
      Open("disc.cue", "FILE disc.bin BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n");
  EXPECT_FALSE(result.Loaded);
  // Comparing the whole list also proves that this was the only box.
  EXPECT_EQ(BoxTexts(),
            std::vector<std::u16string>{u"Source file audio format (bin) currently is not supported by Korvalin."});
}

TEST_F(OpenSheet, AnXmcdDescriptionWithItsAudioFile) {
  const std::string description =
      "# xmcd\n# Track frame offsets:\n#\t150\n#\t20000\n#\n# Disc length: 600 seconds\n"
      "DTITLE=Band / Disc\nTTITLE0=One\nTTITLE1=Two\n";
  // The chooser cancelled: nothing happens.
  EXPECT_FALSE(Open("disc.xmcd", description).Loaded);
  // The chooser gets the description's folder, with a slash at its end.
  EXPECT_EQ(asked_, std::vector<std::string>{dir_.path().string() + "/"});
  EXPECT_EQ(boxes_.fake().Count(), 0u);
  EXPECT_TRUE(logs_.empty());

  // The second opening differs only in the chooser's answer, now a real file.
  ASSERT_TRUE(albumtest::MakeAudioFile(dir_ / "rip.wav"));
  chosen_ = U16((dir_ / "rip.wav").string());
  const OpenSheetResult result = Open("disc.xmcd", description);
  EXPECT_TRUE(result.Loaded);
  EXPECT_FALSE(result.IsCueFile);
  // One track per frame offset: 150 and 20000 make two.
  EXPECT_EQ(sheet_.GetTrackCount(), 2);
  EXPECT_EQ(U8(sheet_.GetFile(0)->Name.Path), (dir_ / "rip.wav").string());
  // DTITLE holds performer and title with " / " between them, so "Band / Disc" gives the title
  // "Disc".
  EXPECT_EQ(U8(sheet_.Title.Value), "Disc");
}

TEST_F(OpenSheet, TheQuestionsAboutHiddenTracksAndSubIndexes) {
  ASSERT_TRUE(albumtest::MakeAudioFile(dir_ / "a.wav"));
  // Track 02's pregap runs from 01:00:00 to 01:25:00. Its 25 seconds exceed the limit of 20 and
  // raise the first question; INDEX 02 raises the second.
  const std::string text =
      "FILE a.wav WAVE\n"
      "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
      "  TRACK 02 AUDIO\n    INDEX 00 01:00:00\n    INDEX 01 01:25:00\n    INDEX 02 02:00:00\n";
  // One answer for each question, in the order they are put. Both are used up by the first
  // opening.
  boxes_.fake().QueueAnswer(MB_ANSWER_NO);
  boxes_.fake().QueueAnswer(MB_ANSWER_NO);
  EXPECT_TRUE(Open("disc.cue", text).Loaded);
  EXPECT_EQ(BoxTexts(),
            (std::vector<std::u16string>{
                u"Track 02 has a pregap greater than 20 seconds and probably it is an hidden track!\n\n"
                u"Do you want split it?",
                u"Track 02 contains one or more sub-indexes: probably additional tracks!\n\nDo you want split it?"}));
  EXPECT_EQ(boxes_.fake().Calls()[0].type, 52);
  // With both refused, the sheet keeps the two tracks it was written with.
  EXPECT_EQ(sheet_.GetTrackCount(), 2);

  // Yes to both: the hidden track, the track, and its sub-index (asked about once: the
  // hidden track covers the pregap alone).
  CUE_SheetParser again;
  testsupport::WriteText(dir_ / "disc.cue", text);
  EXPECT_TRUE(OpenSheetFile(again, U16((dir_ / "disc.cue").string()), 1252, TE_Detect, options_, services_).Loaded);
  // The count covers both openings: two boxes from the first and two more from this one.
  EXPECT_EQ(boxes_.fake().Count(), 4u);
  // The two written tracks, plus one from the pregap and one from INDEX 02.
  EXPECT_EQ(again.GetTrackCount(), 4);
  // Their tracks have no titles: the copies get none either, never a lone " (H)".
  EXPECT_EQ(U8(again.GetTrack(1)->Title.Value), "");
  EXPECT_EQ(U8(again.GetTrack(3)->Title.Value), "");
}

// The hidden track's pregap ends the first FILE: its length is measured for the question.
TEST_F(OpenSheet, APregapEndingAFileIsMeasuredForTheQuestion) {
  ASSERT_TRUE(albumtest::MakeAudioFile(dir_ / "a.wav", 1.0));
  ASSERT_TRUE(albumtest::MakeAudioFile(dir_ / "b.wav", 1.0));
  // With the limit at zero, a pregap shorter than a second is enough. A second has 75 frames, so
  // from frame 30 to the end of the one-second a.wav there are 45 frames, or 0.6 seconds. The
  // sheet doesn't give that end, hence the measuring.
  options_.HiddenSeconds = 0;
  const OpenSheetResult result = Open("disc.cue",
                                      "FILE a.wav WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                      "  TRACK 02 AUDIO\n    INDEX 00 00:00:30\n"
                                      "FILE b.wav WAVE\n    INDEX 01 00:00:15\n");
  EXPECT_TRUE(result.Loaded);
  ASSERT_EQ(boxes_.fake().Count(), 1u);
  // The pregap becomes a track of its own and stays in a.wav, after TRACK 01.
  EXPECT_EQ(sheet_.GetFile(0)->TrackCount(), 2);
  ASSERT_EQ(sheet_.GetFile(1)->TrackCount(), 1);
  // The real track begins in b.wav, and its first index is the INDEX 01 written there, still at
  // frame 15.
  EXPECT_EQ(sheet_.GetFile(1)->GetTrack(0)->GetIndex(0)->Time.GetFrames(), 15);
}

}  // namespace
