// The end message of a split counts the ticked tracks written whole, with damage and not
// at all; "Split completed!" (the SplitEnd key) only when all were written whole and
// nothing else failed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheetwork/split/SplitEndMessage.h"
#include "tests/common/TestSupport.h"

namespace {

TEST(SplitEndMessage, CountsWhatWasWritten) {
  struct Case {
    const char* Name;
    // In order: the ticked tracks, those written whole, those written with damage, then three
    // flags. The message adds the two written counts and subtracts them from the first: {12, 11,
    // 0} gives 11 written and 1 not at all.
    SplitTally Tally;
    const char* Expected;
  };
  // The first flag selects the "was stopped" wording, even when all 3 of 3 were written whole.
  // Either of the other flags rules out the plain end message, and so does a damaged track with no
  // flag set at all.
  const std::vector<Case> cases = {
      {"all whole", {12, 12, 0, false, false, false}, "SplitEnd"},
      {"one failed", {12, 11, 0, false, false, true},
       "The split ended with problems: 11 of 12 ticked track(s) were written (11 whole, 0 with damage), 1 not at all."},
      {"damage only", {3, 2, 1, false, false, true},
       "The split ended with problems: 3 of 3 ticked track(s) were written (2 whole, 1 with damage), 0 not at all."},
      {"damage without a row", {3, 2, 1, false, false, false},
       "The split ended with problems: 3 of 3 ticked track(s) were written (2 whole, 1 with damage), 0 not at all."},
      {"the playlist failed", {3, 3, 0, false, false, true},
       "The split ended with problems: 3 of 3 ticked track(s) were written (3 whole, 0 with damage), 0 not at all."},
      {"stopped after 7 of 12", {12, 7, 0, true, true, false},
       "The split was stopped: 7 of 12 ticked track(s) were written (7 whole, 0 with damage), 5 not at all."},
      {"stopped after the last", {3, 3, 0, true, true, false},
       "The split was stopped: 3 of 3 ticked track(s) were written (3 whole, 0 with damage), 0 not at all."},
      {"nothing could run", {4, 0, 0, false, true, false},
       "The split ended with problems: 0 of 4 ticked track(s) were written (0 whole, 0 with damage), 4 not at all."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(testsupport::U8(SplitEndMessage(c.Tally)), c.Expected);
    // Complete() has to agree with the message in every row. The std::string makes this a
    // comparison of text; two char pointers would compare addresses.
    EXPECT_EQ(c.Tally.Complete(), std::string(c.Expected) == "SplitEnd");
  }
}

}  // namespace
