#include "tests/audio/flac/FlacTools.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/common/LinkFolder.h"
#include "tests/common/TestSupport.h"

namespace flactools {

using testsupport::Run;
using testsupport::ShellQuote;

std::string MissingTool(std::initializer_list<const char*> tools) {
  for (const char* tool : tools) {
    if (!testsupport::HaveTool(tool)) return tool;
  }
  return {};
}

namespace {

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The fields of one frame line of `flac -a` after its "frame=N" field, blank-separated:
// "offset=… bits=… blocksize=… sample_rate=… channels=… channel_assignment=…".
bool ParseFrame(const std::string& line, std::vector<AnalyzedFrame>& frames) {
  long long offset = 0, bits = 0;
  unsigned size = 0, rate = 0, channels = 0;
  char assignment[16] = {};
  if (std::sscanf(line.c_str(), "offset=%lld bits=%lld blocksize=%u sample_rate=%u channels=%u channel_assignment=%15s",
                  &offset, &bits, &size, &rate, &channels, assignment) != 6) {
    return false;
  }
  frames.push_back({offset, bits / 8, size, rate, channels, assignment});
  return true;
}

// The blocks of one file's `metaflac --list` text.
std::vector<ListedBlock> ParseBlocks(std::string text) {
  std::vector<ListedBlock> blocks;
  // APPLICATION data is printed as it stands, without a line break after it.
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

}  // namespace

std::vector<AnalyzedFrame> Analyze(const fs::path& file) {
  // Only the frame lines, and of them the fields read here (long files have many frames).
  const auto result =
      Run("flac -a -s -c " + ShellQuote(file.string()) + " | awk -F'\\t' '/^frame=/ { print $2, $3, $4, $5, $6, $7 }'");
  std::vector<AnalyzedFrame> frames;
  if (result.exitCode != 0) return frames;
  // Line by line: sscanf over the whole text would measure all of it at every call.
  std::istringstream lines(result.output);
  std::string line;
  while (std::getline(lines, line)) {
    if (!ParseFrame(line, frames)) break;
  }
  return frames;
}

std::vector<ListedBlock> ListBlocks(const fs::path& file) {
  const auto result = Run("metaflac --list " + ShellQuote(file.string()));
  if (result.exitCode != 0) return {};
  return ParseBlocks(result.output);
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

namespace {

using testsupport::LinkFolder;

// The file a line of `metaflac --list --with-filename` begins with ("t3.flac:"); -1 for none.
int LineOwner(const std::string& line, size_t& prefixLength) {
  if (line.size() < 2 || line[0] != 't') return -1;
  size_t at = 1;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
  if (at == 1 || line.compare(at, 6, ".flac:") != 0) return -1;
  prefixLength = at + 6;
  return std::stoi(line.substr(1, at - 1));
}

// Each file's own `metaflac --list` text, from one run over all of them.
std::vector<std::string> ListedTexts(const LinkFolder& links, size_t count) {
  std::string text = Run("cd " + links.Quoted() + " && metaflac --list --with-filename" + links.Names()).output;
  // APPLICATION data is printed as it stands: the next file-named line follows it directly.
  for (size_t k = 0; k < count; ++k) {
    const std::string opening = links.Name(k) + ":METADATA block #";
    for (size_t at = text.find(opening, 1); at != std::string::npos; at = text.find(opening, at + 2)) {
      if (text[at - 1] != '\n') text.insert(at++, 1, '\n');
    }
  }
  std::vector<std::string> texts(count);
  std::istringstream lines(text);
  int owner = -1;
  for (std::string line; std::getline(lines, line);) {
    size_t prefix = 0;
    const int named = LineOwner(line, prefix);
    if (named >= 0 && static_cast<size_t>(named) < count) {
      owner = named;
      line.erase(0, prefix);
    }
    if (owner >= 0) texts[static_cast<size_t>(owner)] += line + "\n";
  }
  return texts;
}

// Which files `flac -t` passes, from one run. flac names each file in the lines it writes
// of it, and every failure with "ERROR"; its exit status fails the run when any file fails.
std::vector<bool> TestVerdicts(const LinkFolder& links, size_t count) {
  const auto result = Run("cd " + links.Quoted() + " && flac -t" + links.Names(), true);
  std::vector<bool> named(count, false), failed(count, false);
  std::string lines = result.output;
  std::replace(lines.begin(), lines.end(), '\r', '\n');
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    for (size_t k = 0; k < count; ++k) {
      const std::string name = links.Name(k) + ": ";
      if (line.rfind(name, 0) != 0) continue;
      named[k] = true;
      if (line.find("ERROR", name.size()) != std::string::npos) failed[k] = true;
    }
  }
  // A failed run that names no failed file fails them all.
  const bool anyFailed = std::find(failed.begin(), failed.end(), true) != failed.end();
  std::vector<bool> passes(count, false);
  for (size_t k = 0; k < count; ++k) {
    passes[k] = links.Has(k) && named[k] && !failed[k] && (result.exitCode == 0 || anyFailed);
  }
  return passes;
}

// The frames of a `flac -a` file (flac removes it when the file fails).
std::vector<AnalyzedFrame> ReadAnalysis(const fs::path& ana) {
  std::vector<AnalyzedFrame> frames;
  std::ifstream in(ana);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("frame=", 0) != 0) continue;
    // The fields after "frame=N", blank-separated as ParseFrame reads them.
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) break;
    std::string fields = line.substr(tab + 1);
    std::replace(fields.begin(), fields.end(), '\t', ' ');
    if (!ParseFrame(fields, frames)) break;
  }
  return frames;
}

}  // namespace

std::vector<FileReport> ReportAll(const std::vector<fs::path>& files, const ToolRuns& runs) {
  std::vector<FileReport> reports(files.size());
  // flac writes what it makes beside each input, under the input's name.
  const LinkFolder links(files, ".flac");
  if (!links.Any()) return reports;
  const std::string in = "cd " + links.Quoted() + " && ";
  if (runs.Test) {
    const std::vector<bool> passes = TestVerdicts(links, files.size());
    for (size_t k = 0; k < files.size(); ++k) reports[k].TestPasses = passes[k];
  }
  if (runs.Decode) {
    // flac removes the output of a file it fails on.
    Run(in + "flac -s -d --force-raw-format --endian=little --sign=signed" + links.Names() + " 2>/dev/null");
    for (size_t k = 0; k < files.size(); ++k) {
      if (const fs::path raw = links.Made(k, ".raw"); !raw.empty()) reports[k].FlacPcm = testsupport::ReadBytes(raw);
    }
  }
  if (!runs.FfmpegFormats.empty()) {
    std::string inputs, outputs;
    int input = 0;
    for (size_t k = 0; k < files.size(); ++k) {
      if (!links.Has(k)) continue;
      const std::string& format = runs.FfmpegFormats.at(k);
      inputs += " -i " + links.Name(k);
      outputs += " -map " + std::to_string(input++) + ":a:0 -f " + format + " " + links.Name(k, "." + format);
    }
    if (Run(in + "ffmpeg -v error -nostdin -y" + inputs + outputs).exitCode == 0) {
      for (size_t k = 0; k < files.size(); ++k) {
        if (const fs::path pcm = links.Made(k, "." + runs.FfmpegFormats.at(k)); !pcm.empty()) {
          reports[k].FfmpegPcm = testsupport::ReadBytes(pcm);
        }
      }
    } else {
      // One input ffmpeg cannot read fails the run: then each file on its own.
      for (size_t k = 0; k < files.size(); ++k) {
        if (links.Has(k)) reports[k].FfmpegPcm = DecodeWithFfmpeg(files[k], runs.FfmpegFormats.at(k));
      }
    }
  }
  if (runs.Analyze) {
    Run(in + "flac -a -s" + links.Names() + " 2>/dev/null");
    for (size_t k = 0; k < files.size(); ++k) {
      if (const fs::path ana = links.Made(k, ".ana"); !ana.empty()) reports[k].Frames = ReadAnalysis(ana);
    }
  }
  if (runs.List) {
    const std::vector<std::string> texts = ListedTexts(links, files.size());
    for (size_t k = 0; k < files.size(); ++k) reports[k].Blocks = ParseBlocks(texts[k]);
  }
  return reports;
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
