// A placed file moved into place with its folder's removal left for later: the file is at
// its final name at once, its private folder stays until Discard (or the destructor), and
// then nothing of it is left beside the file. A private folder that a kill or a folder made
// read-only left behind is removed by the next split into that folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/FilePaths.h"
#include "platform/OutputDirectory.h"
#include "platform/PartFolder.h"
#include "platform/PlacedFile.h"
#include "platform/TempFiles.h"
#include "platform/Unicode.h"
#include "tests/common/TestSupport.h"
#include "tests/common/Unprivileged.h"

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

// The entries of a folder whose names begin like ours.
std::vector<std::string> OurEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".korvalin-", 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

PartFolderStep KillAt = PartFolderStep::Made;

// A split killed at `step` of making its private folder (or, with no step, while it
// writes the file in it), in a child process that ends there without tidying up.
void KillWhileMaking(const fs::path& folder, std::optional<PartFolderStep> step) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (step) {
      KillAt = *step;
      SetPartFolderStepHook([](PartFolderStep reached) {
        if (reached == KillAt) _exit(0);
      });
    }
    PlacedFile part;
    if (part.Begin(nullptr, FromFsPath(folder / "track.wav"))) {
      std::ofstream(ToUtf8(part.WriterPath()), std::ios::binary) << "half a track";
      _exit(0);
    }
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(PlacedFile, AKillAtAnyStepOfMakingTheFolderLeavesNothingTheNextSplitKeeps) {
  testsupport::TempDir dir;
  // A folder named like ours that holds what a split never puts there stays.
  const fs::path theirs = dir / ".korvalin-make-00000000000000aa.tmp";
  fs::create_directories(theirs);
  testsupport::WriteText(theirs / "notes.txt", "theirs");
  const std::vector<std::string> before = OurEntries(dir.path());
  // An empty folder of a split that removed its marker before it failed to remove the
  // folder (as an older version did) goes too: removing it loses nothing.
  fs::create_directories(dir / ".korvalin-part-00000000000000bb.tmp");
  const OutputDirectory cleaner(FromFsPath(dir.path()));
  EXPECT_EQ(OurEntries(dir.path()), before);
  const std::pair<std::optional<PartFolderStep>, const char*> kills[] = {
      {PartFolderStep::Made, "made"},
      {PartFolderStep::Locked, "locked"},
      {PartFolderStep::MarkerCreated, "marker created"},
      {PartFolderStep::Marked, "marked"},
      {PartFolderStep::InPlace, "in place"},
      {std::nullopt, "writing"}};
  for (const auto& [step, name] : kills) {
    SCOPED_TRACE(name);
    ASSERT_NO_FATAL_FAILURE(KillWhileMaking(dir.path(), step));
    EXPECT_GT(OurEntries(dir.path()).size(), before.size()) << "the kill left a folder";
    const OutputDirectory next(FromFsPath(dir.path()));
    EXPECT_EQ(OurEntries(dir.path()), before);
  }
  EXPECT_EQ(testsupport::ReadText(theirs / "notes.txt"), "theirs");
}

// The output folder becomes read-only before the file is placed: the private folder cannot
// go, so it keeps its marker, and the next split (once the folder can be written again)
// removes it.
TEST(PlacedFile, AFolderThatTurnedReadOnlyKeepsItsMarkedFolderForTheNextSplit) {
  testsupport::TempDir dir;
  const fs::path out = dir / "out";
  fs::create_directories(out);
  testsupport::GiveToUnprivileged(out);
  const int result = testsupport::RunUnprivileged([&out] {
    {
      PlacedFile placed;
      if (!placed.Begin(nullptr, FromFsPath(out / "a.wav"))) return 1;
      std::ofstream(ToUtf8(placed.WriterPath()), std::ios::binary) << "track";
      testsupport::MakeReadOnly(out);
      std::u16string path;
      if (placed.Commit(false, path) != PlacedFile::Outcome::Failed) return 2;
    }
    const std::vector<std::string> left = OurEntries(out);
    if (left.size() != 1 || !IsPartFileName(left[0])) return 3;
    std::vector<std::string> inside;
    for (const auto& entry : fs::directory_iterator(out / left[0])) inside.push_back(entry.path().filename().string());
    if (inside != std::vector<std::string>{".korvalin-owner"}) return 4;
    chmod(out.c_str(), 0755);
    const OutputDirectory next(FromFsPath(out));
    return OurEntries(out).empty() && !fs::exists(out / "a.wav") ? 0 : 5;
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
