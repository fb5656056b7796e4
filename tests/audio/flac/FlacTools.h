#pragma once
// The FLAC tools we did not write, as the FLAC tests use them: frame lists from `flac -a`,
// metadata from `metaflac --list`, decoding with `flac -d` and ffmpeg, and sox noise
// encoded with `flac` at test time.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace flactools {

namespace fs = std::filesystem;

// The first of the tools that is not installed; empty when all are.
std::string MissingTool(std::initializer_list<const char*> tools);

struct AnalyzedFrame {
  int64_t Offset = 0;
  int64_t Bytes = 0;
  uint32_t BlockSize = 0;
  uint32_t SampleRate = 0;
  uint32_t Channels = 0;
  std::string ChannelAssignment;  // INDEPENDENT, LEFT_SIDE, RIGHT_SIDE or MID_SIDE
};

// One "frame=" line per frame of `flac -a`; empty when the tool fails.
std::vector<AnalyzedFrame> Analyze(const fs::path& file);

struct ListedBlock {
  int Type = -1;
  bool Last = false;
  uint32_t Length = 0;
  std::map<std::string, std::string> Fields;  // "key: value" lines of the block, first of each key
  std::vector<std::string> Lines;             // every line after the length, trimmed
};

// The blocks `metaflac --list` shows, in order.
std::vector<ListedBlock> ListBlocks(const fs::path& file);

// "flac -t" passes.
bool FlacTestPasses(const fs::path& file);
// Decoded samples as signed little-endian bytes, from `flac -d` (from a sample on) and from
// ffmpeg; empty when the tool fails. ffmpegFormat: "s16le", "s24le" or "s32le".
std::vector<uint8_t> DecodeWithFlac(const fs::path& file, int64_t fromSample = 0);
std::vector<uint8_t> DecodeWithFfmpeg(const fs::path& file, const std::string& ffmpegFormat);

// What the tools say of several files, each tool started once for all of them (a tool
// start, above all ffmpeg's, costs far more than its work on a short file).
struct FileReport {
  bool TestPasses = false;            // flac -t
  std::vector<uint8_t> FlacPcm;       // as DecodeWithFlac gives it
  std::vector<uint8_t> FfmpegPcm;     // as DecodeWithFfmpeg gives it
  std::vector<AnalyzedFrame> Frames;  // as Analyze gives them
  std::vector<ListedBlock> Blocks;    // as ListBlocks gives them
};
struct ToolRuns {
  bool Test = true;
  bool Decode = true;
  bool Analyze = true;
  bool List = true;
  // ffmpeg's raw format for each file ("s16le", "s24le", "s32le"); none: no ffmpeg run.
  std::vector<std::string> FfmpegFormats = {};
};
// A file that does not exist, or that a tool fails on, gets that tool's empty answer.
std::vector<FileReport> ReportAll(const std::vector<fs::path>& files, const ToolRuns& runs);

// sox noise (synth arguments such as "12 pinknoise") encoded with flac; false on failure.
bool EncodeNoise(const fs::path& out, uint32_t rate, int bits, int channels, const std::string& synth,
                 const std::string& flacOptions);

}  // namespace flactools

// Skips the current test unless every tool named is installed.
#define REQUIRE_TOOLS(...)                                                                 \
  do {                                                                                     \
    const std::string missing = ::flactools::MissingTool({__VA_ARGS__});                   \
    if (!missing.empty()) GTEST_SKIP() << missing << " missing";                           \
  } while (0)
