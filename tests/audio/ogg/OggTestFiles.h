#pragma once
// Ogg Vorbis sources that the Ogg tests share, encoded once per test program by oggenc
// from generated tones, and opening them with our reader.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/ogg/OGG_Splitter.h"

namespace oggtest {

namespace fs = std::filesystem;

struct SourceKind {
  std::string Name;     // also the file's stem
  double Seconds;
  int Channels;
  std::string Options;  // oggenc options
};

// The kinds the tests encode: stereo at -q 3 with tags, downmixed to mono, resampled;
// stereo at -q 10, whose packets take several segments of a page each.
const SourceKind& Stereo();
const SourceKind& Mono();
const SourceKind& Resampled();
const SourceKind& Rich();

// The encoded file of a kind, made at the first call (empty when the tools are missing).
fs::path Encoded(const SourceKind& kind);
// A second stereo file of another tone, with the same encoder settings as Stereo().
fs::path SameSettingsOther();
// The same as SameSettingsOther() at another quality: its setup header differs.
fs::path OtherSettings();

// The shared real-world .ogg and .oga files (none when the shared fixtures are absent).
std::vector<fs::path> RealWorldFiles();

// An Ogg splitter opened on path (null when it does not open).
std::unique_ptr<OGG_Splitter> OpenOgg(const fs::path& path);
// The reader's report as UTF-8 lines, each ended by "\n".
std::string ReportText(OGG_Reader& reader, bool checkErrors);

}  // namespace oggtest

// Skips the current test unless the Ogg tools are installed.
#define REQUIRE_OGG_TOOLS()                                                                     \
  do {                                                                                          \
    for (const char* tool : {"oggenc", "oggdec", "ogginfo", "vorbiscomment", "ffmpeg", "ffprobe"}) \
      if (!::testsupport::HaveTool(tool)) GTEST_SKIP() << tool << " missing";                   \
  } while (0)
