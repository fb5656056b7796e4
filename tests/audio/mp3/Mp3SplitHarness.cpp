/*
 * Splits a sheet with default tags and picks cue times that keep clear of frame edges.
 */
#include "tests/audio/mp3/Mp3SplitHarness.h"

#include <cmath>
#include <cstdio>

namespace mp3test {

void TestTrackTags(int overallIndex, ANY_Tags& tags) {
  char title[32];
  std::snprintf(title, sizeof title, "Track %02d", overallIndex + 1);
  ANY_Tags::SetText(tags.Title, std::u16string(title, title + std::char_traits<char>::length(title)));
  ANY_Tags::SetText(tags.Artist, u"Korvalin Test");
  ANY_Tags::SetText(tags.Album, u"Cut Along");
  tags.Year = 2024;
  tags.Track = overallIndex + 1;
}

SplitOutcome SplitSheet(const std::vector<SheetFile>& files, const std::filesystem::path& folder, bool addGaps,
                        const std::function<void(int, ANY_Tags&)>& tags, FileIOMode mode) {
  splitsheet::SplitOptions options;
  options.AddGaps = addGaps;
  options.Mode = mode;
  options.Tags = tags;
  // An empty function would throw when called, so the default stands in for it.
  if (!options.Tags) options.Tags = TestTrackTags;
  return splitsheet::SplitFiles(files, folder, options);
}

int64_t CueSample(int cdFrames, int rate) {
  // At 44100 a CD frame is exactly 588 samples; at 8000 it is 106.67, so cue 1 falls on sample
  // 107.
  return static_cast<int64_t>(std::llround(static_cast<double>(rate) * cdFrames / 75.0));
}

int MidFrameCdFrame(double seconds, int rate, int samplesPerFrame, int64_t lead) {
  const int target = static_cast<int>(std::lround(seconds * 75));
  // Searches outward from the target, the later side first. One second at 44100 with 1152-sample
  // frames: cue 75 is sample 44100, 324 into its frame and within 288 to 864, so 75 is returned at
  // once.
  for (int d = 0; d < 75; ++d) {
    for (int n : {target + d, target - d}) {
      if (n <= 0) continue;
      const int64_t within = (CueSample(n, rate) + lead) % samplesPerFrame;
      if (within >= samplesPerFrame / 4 && within <= samplesPerFrame * 3 / 4) return n;
    }
  }
  return target;
}

}  // namespace mp3test
