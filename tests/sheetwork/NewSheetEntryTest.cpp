// The new sheet's entry of a written track, from where its output lies on the source's time
// line: the pregap the output holds, a pregap at the end of the output before, indexes that
// lie in the output before because this one starts after them, a pregap no output holds,
// INDEX 02 moved with the start, and the sheet's own pregap when the place is not known.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/cue/CUE_Track.h"
#include "platform/Unicode.h"
#include "sheetwork/split/NewSheetEntry.h"

namespace {

// One FILE of 12 s: track 1 at 0, track 2 with INDEX 00 at 2 s, INDEX 01 at 4 s and
// INDEX 02 at 6 s.
void MakeSource(CUE_Sheet& sheet) {
  CUE_File* file = sheet.AddFile(u"album.wav", CUE_FT_Wave);
  file->Length.SetMs(12000);
  file->AddTrack(1, CUE_TT_Audio)->AddIndex(1, 0);
  CUE_Track* two = file->AddTrack(2, CUE_TT_Audio);
  two->AddIndex(0, 150);
  two->AddIndex(1, 300);
  two->AddIndex(2, 450);
}

OutputStretch Stretch(long double start, long double end) {
  OutputStretch stretch;
  stretch.StartMs = start;
  stretch.EndMs = end;
  return stretch;
}

TEST(NewSheetEntry, IndexesSayWhereTheOutputsHoldTheAudio) {
  CUE_Sheet source;
  MakeSource(source);
  const CUE_File& file = *source.GetFile(0);
  struct Case {
    const char* What;
    bool AddGaps;
    OutputStretch One;  // where the outputs of tracks 1 and 2 lie
    OutputStretch Two;
    bool ListOne;  // track 1 was written before track 2
    std::string Expected;
  };
  const std::vector<Case> cases = {
      {"gaps added, cut on the sheet's times", true, Stretch(0, 2000), Stretch(2000, 12000), true,
       "FILE 1.wav WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
       "FILE 2.wav WAVE\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n    INDEX 02 00:04:00\n"},
      {"gaps added, cut 0.4 s into the pregap: it begins in the output before", true, Stretch(0, 2400),
       Stretch(2400, 12000), true,
       "FILE 1.wav WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 00 00:02:00\n"
       "FILE 2.wav WAVE\n    INDEX 01 00:01:45\n    INDEX 02 00:03:45\n"},
      {"the output's first unit starts 0.4 s after INDEX 01: it lies in the output before", false,
       Stretch(0, 4400), Stretch(4400, 12000), true,
       "FILE 1.wav WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 00 00:02:00\n"
       "    INDEX 01 00:04:00\nFILE 2.wav WAVE\n    INDEX 02 00:01:45\n"},
      {"the place of the output before is not known: this output from its start", true, OutputStretch(),
       Stretch(2400, 12000), true,
       "FILE 1.wav WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
       "FILE 2.wav WAVE\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:01:45\n    INDEX 02 00:03:45\n"},
      {"the pregap ends the output before", true, Stretch(0, 4000), Stretch(4000, 12000), true,
       "FILE 1.wav WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 00 00:02:00\n"
       "FILE 2.wav WAVE\n    INDEX 01 00:00:00\n    INDEX 02 00:02:00\n"},
      {"the output before is not written: a PREGAP", true, Stretch(0, 4000), Stretch(4000, 12000), false,
       "FILE 2.wav WAVE\n  TRACK 01 AUDIO\n    PREGAP 00:02:00\n    INDEX 01 00:00:00\n    INDEX 02 00:02:00\n"},
      {"gaps left out: a PREGAP", false, Stretch(0, 2000), Stretch(4000, 12000), true,
       "FILE 1.wav WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
       "FILE 2.wav WAVE\n  TRACK 02 AUDIO\n    PREGAP 00:02:00\n    INDEX 01 00:00:00\n    INDEX 02 00:02:00\n"},
      {"the place is not known: the sheet's pregap", true, OutputStretch(), OutputStretch(), true,
       "FILE 1.wav WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
       "FILE 2.wav WAVE\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    CUE_Sheet written;
    std::vector<OutputStretch> listed;
    if (c.ListOne) {
      AddNewSheetEntry(written, u"1.wav", file, 0, c.AddGaps, c.One, listed);
      listed.push_back(c.One);
    }
    AddNewSheetEntry(written, u"2.wav", file, 1, c.AddGaps, c.Two, listed);
    EXPECT_EQ(ToUtf8(written.ToText(0)), c.Expected);
  }
}

TEST(NewSheetEntry, TimesOfALaterFileCountTheFilesBefore) {
  CUE_Sheet source;
  MakeSource(source);
  CUE_File* second = source.AddFile(u"second.wav", CUE_FT_Wave);
  CUE_Track* three = second->AddTrack(3, CUE_TT_Audio);
  three->AddIndex(1, 75);
  EXPECT_EQ(SheetTimeMs(*second, three->GetIndex(0)), 13000.0L);
  source.GetFile(0)->Length.Reset();
  EXPECT_EQ(SheetTimeMs(*second, three->GetIndex(0)), -1.0L);
}

}  // namespace
