#pragma once
// The base of the split tests: the test languages, message boxes answered by a fake, a
// folder of the test's own, and the generated album with its opened sheet.
#include <gtest/gtest.h>

#include "tests/app/fakes/FakeServices.h"
#include "tests/app/fakes/TestLanguages.h"
#include "tests/app/split/AlbumFixture.h"
#include "tests/app/split/SplitRunner.h"
#include "tests/common/TestSupport.h"

namespace albumtest {

class AlbumSplitTest : public ::testing::Test {
 protected:
  testsupport::ScopedTestLanguages languages_;
  testsupport::ScopedFakeMessageBoxes boxes_;
  testsupport::TempDir dir_;
  Album album_;
  OpenedAlbum opened_;
};

}  // namespace albumtest
