/*
 * Compares the parser's track times with those of two outside tools, libcue through a small helper
 * program and cuebreakpoints, on sheets that have a single FILE. Both tests walk the same list of
 * paths, four stored sheets and eight generated into a temporary directory. For each path the tool
 * runs as a child process, its text output is turned into CD frames, and those numbers are held
 * against what the parsed sheet reports.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "baselib/cue/CUE_SheetParser.h"
#include "platform/Format.h"
#include "tests/baselib/cue/CueTestHelpers.h"
#include "tests/common/TestSupport.h"

using cuetest::ToFrames;
using testsupport::BinaryDir;
using testsupport::Run;
using testsupport::ShellQuote;
using testsupport::TempDir;
using testsupport::TestDataDir;
using testsupport::U16;
using testsupport::U8;
using testsupport::WriteText;

namespace {

// A single-FILE sheet of many tracks with gaps of odd lengths, some with INDEX 00,
// some with sub-indexes, from a fixed seed.
std::string GeneratedSheet(unsigned seed) {
  // The standard fixes this engine's sequence, and plain % is used on it where library
  // distributions may differ, so a seed gives the same sheet on each platform.
  std::mt19937 random(seed);
  std::ostringstream out;
  out << "REM DATE 2003\nPERFORMER \"Generated\"\nTITLE \"Seed " << seed << "\"\nFILE \"gen.wav\" WAVE\n";
  int frames = 0;
  const int tracks = 5 + static_cast<int>(random() % 30);
  for (int t = 1; t <= tracks; ++t) {
    out << "  TRACK " << (t < 10 ? "0" : "") << t << " AUDIO\n";
    const bool gap = random() % 3 != 0;
    // The second draw happens only for track 1 without a gap. Adding, dropping or reordering a
    // draw changes everything after it for that seed.
    if (gap || (t == 1 && random() % 2)) {
      out << "    INDEX 00 " << U8(CUE_Time(frames).Format()) << "\n";
      // At least one frame, so INDEX 01 falls strictly after INDEX 00; at most 400 frames, or 5 s
      // and 25 frames.
      frames += 1 + static_cast<int>(random() % 400);
    }
    out << "    INDEX 01 " << U8(CUE_Time(frames).Format()) << "\n";
    if (random() % 5 == 0) {
      frames += 1 + static_cast<int>(random() % 3000);
      out << "    INDEX 02 " << U8(CUE_Time(frames).Format()) << "\n";
    }
    frames += 75 + static_cast<int>(random() % 30000);
  }
  return out.str();
}

// Values are in frames. index0 is -1 for a track without INDEX 00, and a negative pregap counts as
// none.
struct LibcueTrack {
  long start, length, index0, pregap;
};

std::vector<LibcueTrack> LibcueTracks(const std::filesystem::path& sheet) {
  std::vector<LibcueTrack> tracks;
  // The helper prints five numbers per track; the first is read only to step past it. A failed run
  // is recorded but does not stop here, so the caller must check the size.
  const auto result = Run(ShellQuote((BinaryDir() / "helpers" / "cue_dump").string()) + " " + ShellQuote(sheet.string()));
  EXPECT_EQ(result.exitCode, 0) << sheet;
  std::istringstream in(result.output);
  int number;
  LibcueTrack t;
  while (in >> number >> t.start >> t.length >> t.index0 >> t.pregap) tracks.push_back(t);
  return tracks;
}

// cuebreakpoints prints m:ss.ff for every track after the first.
std::vector<long> Breakpoints(const std::filesystem::path& sheet, const char* option) {
  std::vector<long> points;
  const auto result = Run(std::string("cuebreakpoints ") + option + " " + ShellQuote(sheet.string()));
  EXPECT_EQ(result.exitCode, 0) << sheet;
  std::istringstream in(result.output);
  std::string line;
  while (std::getline(in, line)) {
    int m = 0, s = 0, f = 0;
    char colon, dot;
    std::istringstream fields(line);
    // "3:42.10" becomes 13500 + 3150 + 10 = 16660 frames. A line of another shape is skipped.
    if (fields >> m >> colon >> s >> dot >> f) points.push_back(m * 4500L + s * 75L + f);
  }
  return points;
}

// The generated paths lie inside dir, so the caller must keep it alive while using them.
std::vector<std::filesystem::path> SingleFileSheets(const TempDir& dir) {
  std::vector<std::filesystem::path> sheets;
  for (const char* name : {"eac-hidden-track.cue", "latin.cue", "cyrillic.cue", "japanese.cue"})
    sheets.push_back(TestDataDir() / "cue" / "good" / name);
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    const auto path = dir / ("generated" + std::to_string(seed) + ".cue");
    WriteText(path, GeneratedSheet(seed));
    sheets.push_back(path);
  }
  return sheets;
}

}  // namespace

TEST(CueAgainstLibcue, StartsLengthsAndPregapsAgree) {
  if (!std::filesystem::exists(BinaryDir() / "helpers" / "cue_dump")) GTEST_SKIP() << "libcue helper not built";
  TempDir dir;
  for (const auto& path : SingleFileSheets(dir)) {
    CUE_SheetParser sheet;
    ASSERT_TRUE(sheet.Parse(U16(path.string()), 1252, TE_Detect)) << path;
    const std::vector<LibcueTrack> expected = LibcueTracks(path);
    // Must stop the test on a mismatch, because expected is indexed by the parser's track count
    // below.
    ASSERT_EQ(static_cast<int>(expected.size()), sheet.GetTrackCount()) << path;
    const CUE_File* file = sheet.GetFile(0);
    for (int i = 0; i < sheet.GetTrackCount(); ++i) {
      const LibcueTrack& lib = expected[i];
      SCOPED_TRACE(path.filename().string() + " track " + std::to_string(i + 1));
      EXPECT_EQ(ToFrames(file->GetTrackStart(i, false)), lib.start);
      EXPECT_EQ(ToFrames(file->GetTrackLength(i)), lib.length);  // the last one unknown in both
      // GetIndex takes a position, not an index number, so the first entry's Number tells whether
      // the track opens with 00 or 01.
      const bool hasIndex00 = sheet.GetTrack(i)->GetIndex(0)->Number == 0;
      EXPECT_EQ(hasIndex00 ? ToFrames(file->GetTrackStart(i, true)) : -1, lib.index0);
      EXPECT_EQ(ToFrames(sheet.GetTrackPregap(i)), lib.pregap < 0 ? 0 : lib.pregap);
    }
  }
}

TEST(CueAgainstCuebreakpoints, KeptGapsAndInvertedGaps) {
  REQUIRE_TOOL("cuebreakpoints");
  TempDir dir;
  for (const auto& path : SingleFileSheets(dir)) {
    SCOPED_TRACE(path.filename().string());
    CUE_SheetParser sheet;
    ASSERT_TRUE(sheet.Parse(U16(path.string()), 1252, TE_Detect));
    const CUE_File* file = sheet.GetFile(0);
    std::vector<long> kept;
    // Starts at track 2, since cuebreakpoints prints no point for the first.
    for (int i = 1; i < sheet.GetTrackCount(); ++i) kept.push_back(ToFrames(file->GetTrackStart(i, true)));
    EXPECT_EQ(kept, Breakpoints(path, "--prepend-gaps"));

    const long firstStart = ToFrames(file->GetTrackStart(0, true));
    // The generated sheets stay well below this 4,500,000: at most 34 tracks of 400 + 3000 + 30074
    // frames, 1,138,116 in all.
    sheet.GetFile(0)->Length.SetFrames(1000 * 4500);  // beyond every index
    sheet.InvertGaps();
    std::vector<long> inverted;
    for (int i = 1; i < sheet.GetTrackCount(); ++i) inverted.push_back(ToFrames(file->GetTrackStart(i, true)));
    EXPECT_EQ(inverted, Breakpoints(path, "--append-gaps"));
    // Audio before track 1's INDEX 01 (a hidden track) stays in track 1.
    EXPECT_EQ(ToFrames(file->GetTrackStart(0, true)), firstStart);
  }
}
