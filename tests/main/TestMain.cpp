// The main of every test program: GoogleTest, with a time limit on each case.
#include <gtest/gtest.h>

#include "tests/main/CaseTimeLimit.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testsupport::LimitCaseTime(600);
  return RUN_ALL_TESTS();
}
