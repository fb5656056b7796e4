// Every file a reader refuses says why: another codec in the container, a stream that is
// not the format's audio, tags without audio, too few bytes for a frame, another format
// under the extension, compressed WAVE data. The reason is the reader's and the split's row
// carries it beside "An audio file could not be opened".
#include <gtest/gtest.h>

#include "audio/AudioSplitterFactory.h"
#include "tests/audio/SplitSheet.h"
#include "tests/common/RefusedFiles.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(RefusalReason, EachRefusedFileNamesItsReasonAtOpenAndInTheSplitRow) {
  REQUIRE_TOOL("ffmpeg");
  REQUIRE_TOOL("opusenc");
  REQUIRE_TOOL("speexenc");
  REQUIRE_TOOL("flac");
  testsupport::TempDir dir;
  const std::vector<testsupport::RefusedFile> files = testsupport::MakeRefusedFiles(dir.path());
  for (const testsupport::RefusedFile& file : files) {
    SCOPED_TRACE(file.Path.filename().string());
    auto reader =
        CreateSplitter(testsupport::U16(file.Path.string()), FileIO_PosixBuffered, FileIO_PosixBuffered, nullptr);
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->Open(testsupport::U16(file.Path.string())));
    EXPECT_EQ(testsupport::U8(reader->OpenRefusal), testsupport::U8(file.Reason));

    CUE_Sheet sheet;
    splitsheet::AddFile(sheet, file.Path, 75, {{{{1, 0}}}, {{{1, 30}}}});
    const fs::path out = dir / (file.Path.filename().string() + "-out");
    splitsheet::SplitOptions options;
    options.MakeFolder = true;
    const splitsheet::SplitOutcome outcome = splitsheet::Split(sheet, out, options);
    EXPECT_TRUE(outcome.Written.empty());
    ASSERT_EQ(outcome.Reports.size(), 1u);
    EXPECT_EQ(outcome.Reports[0].Status, SplitStatus::FileNotOpened);
    EXPECT_EQ(testsupport::U8(outcome.Reports[0].Detail), testsupport::U8(file.Reason));
  }
}

}  // namespace
