#pragma once
// What the unit formats' mark tests share. Steps is a test class derived from a format's
// splitter that names its protected steps in public; they are called through member
// pointers, so that they reach the cutters marks make too.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "audio/Audio_UnitMark.h"
#include "platform/FilePaths.h"

namespace unitmarks {

// Opens and prepares source, as a cutter begins.
template <class Steps, class Splitter>
bool Begin(Splitter& s, const std::filesystem::path& source) {
  return s.Open(FromFsPath(source)) && (s.*(&Steps::PrepareFile))() == SplitStatus::Ok;
}

// The splitter a mark makes, resumed there after source is prepared; null when it cannot.
template <class Steps, class Splitter>
std::unique_ptr<Splitter> ResumedFrom(const Audio_UnitMark& mark, const std::filesystem::path& source) {
  auto made = mark.NewCutter();
  std::unique_ptr<Splitter> cutter(dynamic_cast<Splitter*>(made.release()));
  if (!cutter || !Begin<Steps>(*cutter, source) || !((*cutter).*(&Steps::ResumeUnits))()) return nullptr;
  return cutter;
}

// Only a splitter with a FILE open cuts tracks apart and marks; a mark is taken up only on
// its own FILE (first, not second, each of the format); only a splitter a mark made resumes.
template <class Steps, class Splitter>
void ExpectMarksOfTheirOwnFileOnly(const std::filesystem::path& first, const std::filesystem::path& second) {
  Steps walker;
  EXPECT_FALSE(walker.CutsTracksApart());
  EXPECT_FALSE(walker.MarkUnits());
  ASSERT_TRUE(Begin<Steps>(walker, first));
  EXPECT_TRUE(walker.CutsTracksApart());
  int64_t samples = 0;
  for (int k = 0; k < 10; ++k) ASSERT_EQ(walker.ReadUnit(samples), Steps::UnitStatus::Unit);
  const Audio_UnitMark mark = walker.MarkUnits();
  ASSERT_TRUE(mark);
  EXPECT_TRUE((ResumedFrom<Steps, Splitter>(mark, first)));
  EXPECT_FALSE((ResumedFrom<Steps, Splitter>(mark, second)));
  Steps unmarked;
  ASSERT_TRUE(Begin<Steps>(unmarked, first));
  EXPECT_FALSE(unmarked.ResumeUnits());
}

}  // namespace unitmarks
