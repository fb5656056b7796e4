#pragma once
// Sheets whose tracks cross FILE lines, with the times each track must get; shared by the
// sheet-model tests and the split tests that cut generated audio along them.
#include <vector>

namespace cuetest {

inline constexpr int Second = 75;
inline constexpr int Minute = 60 * Second;

// What the model gives for one track, in CD frames counted from the start of the track's
// own FILE (so a start in the next FILE includes the own FILE's length).
struct TrackTimes {
  int file;  // position of the track's FILE in the sheet
  long start, end, length, pregap;
  bool operator==(const TrackTimes&) const = default;
};

struct JointSheet {
  const char* name;
  const char* text;
  std::vector<int> lengths;  // of each FILE, in frames
  std::vector<TrackTimes> tracks;
  // Tracks (1-based) for which libcue names an earlier FILE: it does so for a track that
  // follows, in the same FILE, a track whose INDEX 01 came after a FILE line.
  std::vector<int> libcueStaleFile;
};

inline const JointSheet JointSheets[] = {
    {"hidden audio before track 1, one FILE per track",
     "FILE \"00 - (HTOA).wav\" WAVE\n"
     "  TRACK 01 AUDIO\n"
     "    TITLE \"Song01\"\n"
     "    INDEX 00 00:00:00\n"
     "FILE \"01 - Song01.wav\" WAVE\n"
     "    INDEX 01 00:00:00\n"
     "  TRACK 02 AUDIO\n"
     "    TITLE \"Song02\"\n"
     "    INDEX 00 03:40:00\n"
     "FILE \"02 - Song02.wav\" WAVE\n"
     "    INDEX 01 00:00:00\n",
     {2 * Second, 3 * Minute + 42 * Second, 3 * Minute},
     {{0, 150, 150 + 16500, 16500, 150}, {1, 16650, 16650 + 13500, 13500, 150}},
     {}},
    {"INDEX 01 after the FILE line at a time equal to or above its INDEX 00",
     "FILE a.wav WAVE\n"
     "  TRACK 01 AUDIO\n"
     "    INDEX 01 00:00:00\n"
     "  TRACK 02 AUDIO\n"
     "    INDEX 00 03:00:00\n"
     "FILE b.wav WAVE\n"
     "    INDEX 01 03:00:00\n"
     "  TRACK 03 AUDIO\n"
     "    INDEX 00 04:00:00\n"
     "FILE c.wav WAVE\n"
     "    INDEX 01 04:30:00\n",
     {3 * Minute + 2 * Second, 4 * Minute + 5 * Second, 5 * Minute},
     {{0, 0, 13500, 13500, 0}, {0, 13650 + 13500, 13650 + 18000, 4500, 13650}, {1, 18375 + 20250, 18375 + 22500, 2250, 20625}},
     {3}},
    {"a TRACK line before the FILE line of its first index",
     "FILE a.wav WAVE\n"
     "  TRACK 01 AUDIO\n"
     "    INDEX 01 00:00:00\n"
     "  TRACK 02 AUDIO\n"
     "    TITLE \"Two\"\n"
     "FILE b.wav WAVE\n"
     "    INDEX 01 00:04:00\n"
     "FILE c.wav WAVE\n"
     "  TRACK 03 AUDIO\n"
     "    INDEX 00 00:00:00\n"
     "    INDEX 01 00:02:00\n",
     {Minute, 2 * Minute, Minute},
     {{0, 0, 4500 + 300, 4800, 0}, {1, 300, 9000, 8700, 0}, {2, 150, 4500, 4350, 150}},
     {}},
    {"pregaps across a FILE joint, audio before the first INDEX 01",
     "FILE a.wav WAVE\n"
     "  TRACK 01 AUDIO\n"
     "    INDEX 01 00:04:00\n"
     "  TRACK 02 AUDIO\n"
     "    INDEX 00 01:58:20\n"
     "FILE b.wav WAVE\n"
     "    INDEX 01 00:00:00\n"
     "  TRACK 03 AUDIO\n"
     "    INDEX 00 00:50:00\n"
     "    INDEX 01 00:52:00\n",
     {2 * Minute, Minute + 30 * Second},
     {{0, 300, 8870, 8570, 300}, {0, 9000, 9000 + 3750, 3750, 130}, {1, 3900, 6750, 2850, 150}},
     {3}},
    {"INDEX 03 in the next FILE at a time above INDEX 02",
     "FILE a.wav WAVE\n"
     "  TRACK 01 AUDIO\n"
     "    INDEX 01 00:00:00\n"
     "    INDEX 02 00:30:00\n"
     "FILE b.wav WAVE\n"
     "    INDEX 03 00:40:00\n"
     "  TRACK 02 AUDIO\n"
     "    INDEX 01 01:00:00\n",
     {Minute, 2 * Minute},
     {{0, 0, 4500 + 4500, 9000, 0}, {1, 4500, 9000, 4500, 0}},
     {}},
};

}  // namespace cuetest
