// A FILE cut from the lossy part of a hybrid file is told in the split's log as a warning,
// apart from the failures.
#include <gtest/gtest.h>

#include "sheetwork/split/SplitFailureRows.h"
#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/text/TextLineLog.h"

namespace {

TEST(SplitLossyRow, IsAWarningNamingTheFile) {
  CUE_Sheet sheet;
  sheet.AddFile(u"/music/album.wv", CUE_FT_Wave);
  TextLineLog log;
  AddSplitFailure(log, Audio_SplitReport{SplitStatus::DecodedLossy, 0, -1, -1, {}, {}}, sheet);
  AddSplitFailure(log, Audio_SplitReport{SplitStatus::FileDamaged, 0, -1, -1, {}, {}}, sheet);
  ASSERT_EQ(log.Count(), 2);
  EXPECT_EQ(log.GetLevel(0), LOG_Warning);
  EXPECT_EQ(*log.GetLine(0), u"An audio file is lossy without its correction file, which is not read, so its tracks "
                             u"are lossy: \"/music/album.wv\"");
  EXPECT_EQ(log.GetLevel(1), LOG_Error);
}

}  // namespace
