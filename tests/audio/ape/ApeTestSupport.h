#pragma once
// APE fixtures for the tests, made once per test binary: sox-generated WAVE encoded by
// JMAC (Debian's libjmac-java) at the five levels, a damaged and a truncated copy, and for
// each file what ffmpeg and JMAC decode, what ffprobe reads and what `jmac v` says of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/ape/Ape_Library.h"

namespace apetest {

namespace fs = std::filesystem;

struct ApeFixture {
  std::string Name;
  fs::path Ape;
  int Level = 0;          // 0 for files not made here
  int Bits = 0;
  int Channels = 0;
  bool Sound = true;      // false for the damaged copies
  // ffmpeg -err_detect crccheck decoded it without an error, into Pcm.
  bool FfmpegDecodes = false;
  fs::path Pcm;
  long long ProbedRate = -1, ProbedChannels = -1, ProbedBits = -1, ProbedBlocks = -1, ProbedBitRate = -1;
  bool CheckedByJmac = false;
  bool JmacVerifies = false;  // `jmac v` reported no error (when it checked the file)
  // `jmac d`'s WAVE of it; for a damaged copy, that of the sound file it was made from.
  fs::path JmacWav;
};

// Skips the calling test unless java with JMAC, sox, ffmpeg and ffprobe are present.
bool HaveApeTools();
// The fixtures; made at the first call. Empty when the tools are missing.
const std::vector<ApeFixture>& Fixtures();
// The shared real-world APE files with what ffmpeg and ffprobe say of them (no JMAC check).
const std::vector<ApeFixture>& RealWorldFixtures();
// The first fixture with this name.
const ApeFixture& Fixture(const std::string& name);
// Loads our codec library through the program's loader; false when it is not there.
bool LoadOurLibrary();

// Tests of our codec library through the program's loader: loaded for each test when the
// tools are there, unloaded after it.
class OurLibraryTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  static const ApeLibraryFunctions& Lib();
};

}  // namespace apetest

#define REQUIRE_APE_TOOLS()                                                       \
  do {                                                                            \
    if (!::apetest::HaveApeTools()) GTEST_SKIP() << "java/jmac, sox or ffmpeg missing"; \
  } while (0)
