// A stop request ends the readers' walks over a whole file at once: FLAC's frame walk (for
// the report, and at detection when STREAMINFO gives no total) and WavPack's verification.
// The stop is injected once a quarter of the file is read; the walk must end before half
// of it, keep nothing as the file's measure, and run whole once the stop is gone.
#include <gtest/gtest.h>

#include <memory>

#include "audio/flac/FLAC_Splitter.h"
#include "audio/wv/WV_Splitter.h"
#include "tests/common/TestSupport.h"

using testsupport::TempDir;

namespace {

namespace fs = std::filesystem;

// Five minutes of noise, small enough to make quickly (8 kHz mono).
fs::path MakeLong(const TempDir& dir, const std::string& name, const std::string& encode) {
  const fs::path wav = dir / "long.wav", out = dir / name;
  if (!fs::exists(wav)) {
    const std::string make = "sox -R -n -r 8000 -c 1 -b 16 " + wav.string() + " synth 300 whitenoise";
    if (testsupport::Run(make, true).exitCode != 0) return {};
  }
  if (testsupport::Run(encode + " " + wav.string() + " -o " + out.string(), true).exitCode != 0) return {};
  return out;
}

// Makes the reader ask to stop once its input has passed a quarter of the file; counts the
// questions asked after the first yes.
struct QuarterStop {
  explicit QuarterStop(Audio_Reader& reader) : Reader(reader) {
    reader.OnStopRequest = [this] {
      if (!Enabled || Reader.Input()->Tell() < Reader.Input()->Size / 4) return false;
      if (Said) ++AskedAfter;
      Said = true;
      StoppedAt = Reader.Input()->Tell();
      return true;
    };
  }
  Audio_Reader& Reader;
  bool Enabled = true;
  bool Said = false;
  int AskedAfter = 0;
  int64_t StoppedAt = -1;
};

// The stop was asked for and honoured at once, well before half of the file.
void ExpectStoppedEarly(const QuarterStop& stop) {
  EXPECT_TRUE(stop.Said);
  EXPECT_EQ(stop.AskedAfter, 0);
  EXPECT_LT(stop.StoppedAt, stop.Reader.Input()->Size / 2);
}

TEST(StopDuringLongReads, FlacFrameWalk) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("flac");
  TempDir dir;
  const fs::path file = MakeLong(dir, "long.flac", "flac -s -0 -f");
  ASSERT_FALSE(file.empty());
  // The same file without a total in STREAMINFO (its 36 bits end the body's 18th byte).
  std::vector<uint8_t> bytes = testsupport::ReadBytes(file);
  ASSERT_GT(bytes.size(), 26u);
  bytes[8 + 13] &= 0xF0;
  for (int i = 14; i < 18; ++i) bytes[8 + i] = 0;
  testsupport::WriteBytes(dir / "no-total.flac", bytes);

  for (const bool quick : {false, true}) {
    SCOPED_TRACE(quick ? "detection without a total" : "full walk");
    const fs::path path = quick ? dir / "no-total.flac" : file;
    FLAC_Splitter reader(FileIO_PosixBuffered, 65536, FileIO_PosixBuffered, 65536);
    ASSERT_TRUE(reader.Open(testsupport::U16(path.string())));
    QuarterStop stop(reader);
    reader.Scan(quick);
    ExpectStoppedEarly(stop);
    EXPECT_FALSE(reader.Scanned);
    EXPECT_EQ(reader.GetDuration(), 0.0);

    stop.Enabled = false;
    reader.Scan(quick);
    EXPECT_TRUE(reader.Scanned);
    EXPECT_EQ(reader.SampleCount, 300u * 8000u);
  }
}

TEST(StopDuringLongReads, WavPackVerification) {
  REQUIRE_TOOL("sox");
  REQUIRE_TOOL("wavpack");
  TempDir dir;
  const fs::path file = MakeLong(dir, "long.wv", "wavpack -q -f -y");
  ASSERT_FALSE(file.empty());
  WV_Splitter reader(FileIO_PosixBuffered, 65536, FileIO_PosixBuffered, 65536);
  ASSERT_TRUE(reader.Open(testsupport::U16(file.string())));
  QuarterStop stop(reader);
  EXPECT_FALSE(reader.Scan(false));
  ExpectStoppedEarly(stop);
  EXPECT_FALSE(reader.Verified);

  stop.Enabled = false;
  EXPECT_FALSE(reader.Scan(false));
  EXPECT_TRUE(reader.Verified);
  EXPECT_EQ(reader.SamplesDecoded, 300 * 8000);
}

}  // namespace
