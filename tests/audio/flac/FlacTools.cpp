#include "tests/audio/flac/FlacTools.h"

#include <cstdio>
#include <sstream>

#include "tests/common/TestSupport.h"

namespace flactools {

using testsupport::Run;
using testsupport::ShellQuote;

namespace {

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace

std::string MissingTool(std::initializer_list<const char*> tools) {
  for (const char* tool : tools) {
    if (!testsupport::HaveTool(tool)) return tool;
  }
  return {};
}

std::vector<AnalyzedFrame> Analyze(const fs::path& file) {
  // Only the frame lines, and of them the fields read here (long files have many frames).
  const auto result = Run("flac -a -s -c " + ShellQuote(file.string()) +
                          " | awk -F'\\t' '/^frame=/ { print $2, $3, $4, $5, $6, $7 }'");
  std::vector<AnalyzedFrame> frames;
  if (result.exitCode != 0) return frames;
  // Line by line: sscanf over the whole text would measure all of it at every call.
  std::istringstream lines(result.output);
  std::string line;
  while (std::getline(lines, line)) {
    long long offset = 0, bits = 0;
    unsigned size = 0, rate = 0, channels = 0;
    char assignment[16] = {};
    if (std::sscanf(line.c_str(), "offset=%lld bits=%lld blocksize=%u sample_rate=%u channels=%u channel_assignment=%15s",
                    &offset, &bits, &size, &rate, &channels, assignment) != 6) {
      break;
    }
    frames.push_back({offset, bits / 8, size, rate, channels, assignment});
  }
  return frames;
}

std::vector<ListedBlock> ListBlocks(const fs::path& file) {
  const auto result = Run("metaflac --list " + ShellQuote(file.string()));
  std::vector<ListedBlock> blocks;
  if (result.exitCode != 0) return blocks;
  // APPLICATION data is printed as it stands, without a line break after it.
  std::string text = result.output;
  for (size_t at = text.find("METADATA block #", 1); at != std::string::npos; at = text.find("METADATA block #", at + 2)) {
    if (text[at - 1] != '\n') text.insert(at++, 1, '\n');
  }
  std::istringstream lines(text);
  std::string line;
  bool inHeader = false;  // the type, last flag and length lines that open a block
  while (std::getline(lines, line)) {
    if (line.rfind("METADATA block #", 0) == 0) {
      blocks.emplace_back();
      inHeader = true;
      continue;
    }
    if (blocks.empty()) continue;
    ListedBlock& b = blocks.back();
    const std::string t = Trim(line);
    const size_t colon = t.find(": ");
    std::string key = colon == std::string::npos ? t : t.substr(0, colon);
    if (colon == std::string::npos && !key.empty() && key.back() == ':') key.pop_back();
    const std::string value = colon == std::string::npos ? std::string() : t.substr(colon + 2);
    if (inHeader && key == "type") {
      b.Type = std::stoi(value);
    } else if (inHeader && key == "is last") {
      b.Last = value == "true";
    } else if (inHeader && key == "length") {
      b.Length = static_cast<uint32_t>(std::stoul(value));
      inHeader = false;
    } else {
      b.Lines.push_back(t);
      if (!b.Fields.count(key)) b.Fields[key] = value;
    }
  }
  return blocks;
}

bool FlacTestPasses(const fs::path& file) { return Run("flac -s -t " + ShellQuote(file.string()) + " 2>/dev/null").exitCode == 0; }

std::vector<uint8_t> DecodeWithFlac(const fs::path& file, int64_t fromSample) {
  const std::string skip = fromSample > 0 ? " --skip=" + std::to_string(fromSample) : "";
  const auto result = Run("flac -s -d -c --force-raw-format --endian=little --sign=signed" + skip + " " +
                          ShellQuote(file.string()) + " 2>/dev/null");
  return result.exitCode == 0 ? Bytes(result.output) : std::vector<uint8_t>{};
}

std::vector<uint8_t> DecodeWithFfmpeg(const fs::path& file, const std::string& ffmpegFormat) {
  const auto result = Run("ffmpeg -v error -nostdin -i " + ShellQuote(file.string()) + " -f " + ffmpegFormat + " -");
  return result.exitCode == 0 ? Bytes(result.output) : std::vector<uint8_t>{};
}

bool EncodeNoise(const fs::path& out, uint32_t rate, int bits, int channels, const std::string& synth,
                 const std::string& flacOptions) {
  const std::string raw = " --force-raw-format --endian=little --sign=signed --channels=" + std::to_string(channels) +
                          " --bps=" + std::to_string(bits) + " --sample-rate=" + std::to_string(rate);
  const std::string line = "sox -R -D -n -r " + std::to_string(rate) + " -b " + std::to_string(bits) + " -c " +
                           std::to_string(channels) + " -e signed -L -t raw - synth " + synth + " | flac -s -f " +
                           flacOptions + raw + " - -o " + ShellQuote(out.string()) + " 2>/dev/null";
  return Run(line).exitCode == 0;
}

}  // namespace flactools
