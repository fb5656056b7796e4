// A placed file moved into place with its folder's removal left for later: the file is at
// its final name at once, its private folder stays until Discard (or the destructor), and
// then nothing of it is left beside the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/FilePaths.h"
#include "platform/OutputDirectory.h"
#include "platform/PlacedFile.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;

int PartFolders(const fs::path& folder) {
  int parts = 0;
  for (const auto& entry : fs::directory_iterator(folder)) parts += IsPartFileName(entry.path().filename().string()) ? 1 : 0;
  return parts;
}

TEST(PlacedFile, ATidyLaterCommitPlacesAtOnceAndLeavesTheFolderForDiscard) {
  testsupport::TempDir dir;
  for (const bool byDestructor : {false, true}) {
    SCOPED_TRACE(byDestructor ? "the destructor" : "Discard");
    const fs::path final = dir / (byDestructor ? "b.ogg" : "a.ogg");
    auto placed = std::make_unique<PlacedFile>();
    ASSERT_TRUE(placed->Begin(nullptr, FromFsPath(final)));
    std::ofstream(ToUtf8(placed->WriterPath()), std::ios::binary) << "track";
    std::u16string path;
    ASSERT_EQ(placed->Commit(false, path, {}, true), PlacedFile::Outcome::Placed);
    EXPECT_EQ(ToFsPath(path), final);
    EXPECT_EQ(testsupport::ReadBytes(final).size(), 5u);
    EXPECT_EQ(PartFolders(dir.path()), 1);
    if (byDestructor) placed.reset();
    else placed->Discard();
    EXPECT_EQ(PartFolders(dir.path()), 0);
  }
}

}  // namespace
