// The progress throttle reports at the units whose count is a multiple of the step, also
// when a format or a test changes the step or the count between two units.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "audio/Audio_Reader.h"

namespace {

class CountingReader : public Audio_Reader {
public:
  CountingReader() : Audio_Reader(FileIO_PosixBuffered, 4096) {}
  double GetDuration() override { return 0; }
  bool Scan(bool) override { return false; }
  bool PrintInfo(TextLine*, bool) override { return false; }

protected:
  int64_t ProgressPosition() const override { return ProgressTicks; }
};

TEST(ProgressThrottle, ReportsAtEveryStepthTickWhateverChanges) {
  CountingReader reader;
  ASSERT_NE(reader.Input(), nullptr);
  std::vector<int64_t> reports;
  reader.OnProgress = [&](int64_t position, int64_t) { reports.push_back(position); };
  std::vector<int64_t> expected;
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    switch (random() % 8) {
      case 0: reader.ProgressStep = random() % 6; break;
      case 1: reader.ProgressStep = 100 + random() % 3; break;
      case 2: reader.ProgressTicks = random() % 300; break;
      case 3: reader.ProgressTicks = UINT32_MAX - random() % 3; break;  // the count wraps
      default: break;
    }
    const int ticks = static_cast<int>(random() % 250);
    for (int i = 0; i < ticks; ++i) {
      const uint32_t tick = reader.ProgressTicks + 1;
      if (reader.ProgressStep == 0 || tick % reader.ProgressStep == 0) expected.push_back(tick);
      reader.StepProgress(false);
    }
  }
  EXPECT_EQ(reports, expected);
}

}  // namespace
