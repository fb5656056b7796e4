/*
 * Builds command lines for ffmpeg, ffprobe and a mutagen script, starts them through Run and turns
 * what they print into values the WMA tests can compare. Paths go through ShellQuote, while
 * extraArguments enters the shell command as it stands. A failed tool shows in the returned value:
 * an empty path, Ok left false, a map without entries or a message.
 */
#include "tests/audio/wma/WmaTools.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "tests/common/TestSupport.h"

namespace wmatest {

using testsupport::Run;
using testsupport::ShellQuote;

fs::path MakeTone(const fs::path& folder, const std::string& name, double seconds, const std::string& extraArguments) {
  const fs::path out = folder / name;
  // The pitch is 300 Hz plus 100 for each full 4 seconds: 300 Hz up to 4 s, 400 up to 8 s, 500 up
  // to 12 s. extraArguments must stay after -i, as ffmpeg applies options to the next file named,
  // here the output.
  const std::string command =
      "ffmpeg -v error -nostdin -y -f lavfi -i \"aevalsrc='0.4*sin(2*PI*(300+100*floor(t/4))*t)+0.05*random(1)':s=44100:d=" +
      std::to_string(seconds) + "\" -ac 2 " + extraArguments +
      " -c:a wmav2 -b:a 64k -packet_size 1000 -fflags +bitexact -flags +bitexact " + ShellQuote(out.string());
  return Run(command).exitCode == 0 && fs::exists(out) ? out : fs::path();
}

fs::path MakeTaggedTone(const fs::path& folder, const std::string& name, double seconds) {
  return MakeTone(folder, name, seconds,
                  "-metadata title='Source Title' -metadata artist='Source Artist' -metadata album='Source Album' "
                  "-metadata track=3");
}

namespace {

// Splits one line of ffprobe's compact output: "packet|pts=46|duration=46" gives pts and duration,
// and the leading section name is dropped for want of a '='. Only the first '=' separates, so a
// value may hold more of them.
std::map<std::string, std::string> Fields(const std::string& line) {
  std::map<std::string, std::string> fields;
  std::stringstream parts(line);
  std::string part;
  while (std::getline(parts, part, '|')) {
    const size_t eq = part.find('=');
    if (eq != std::string::npos) fields[part.substr(0, eq)] = part.substr(eq + 1);
  }
  return fields;
}

std::string Lower(std::string s) {
  // std::tolower is undefined for a negative char, which bytes of UTF-8 text can be, hence the
  // cast.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Takes the earliest start and the latest end over all packets, so their order does not matter:
// 0+46 and 46+46 span 92.
int64_t Probe::PacketSpan() const {
  if (Packets.empty()) return -1;
  int64_t first = Packets.front().Pts, end = first;
  for (const auto& p : Packets) {
    first = std::min(first, p.Pts);
    end = std::max(end, p.Pts + p.Duration);
  }
  return end - first;
}

Probe ProbeFile(const fs::path& file, bool decode) {
  Probe probe;
  const auto result = Run("ffprobe -v error -show_data_hash md5 -show_packets -show_format -show_streams " +
                          std::string(decode ? "-show_frames " : "") + "-of compact " + ShellQuote(file.string()));
  // Set before the exit code is looked at: a failed run with decode gives 0 samples, while -1
  // means decoding was not asked for.
  if (decode) probe.DecodedSamples = 0;
  if (result.exitCode != 0) return probe;
  probe.Ok = true;
  std::stringstream lines(result.output);
  std::string line;
  bool streamSeen = false;
  while (std::getline(lines, line)) {
    // Not const, because operator[] adds an empty string for a field the line lacks, which atoll
    // and atoi then read as 0.
    auto f = Fields(line);
    if (line.rfind("packet|", 0) == 0) {
      probe.Packets.push_back({std::atoll(f["pts"].c_str()), std::atoll(f["duration"].c_str()),
                               std::atoll(f["pos"].c_str()), f["data_hash"]});
    } else if (line.rfind("frame|", 0) == 0) {
      probe.DecodedSamples += std::atoll(f["nb_samples"].c_str());
    } else if (line.rfind("stream|", 0) == 0 && !streamSeen) {
      streamSeen = true;
      probe.SampleRate = std::atoi(f["sample_rate"].c_str());
      probe.Channels = std::atoi(f["channels"].c_str());
      probe.Codec = f["codec_name"];
    } else if (line.rfind("format|", 0) == 0) {
      probe.StartTime = f["start_time"] == "N/A" ? -1 : std::atof(f["start_time"].c_str());
      probe.Duration = f["duration"] == "N/A" ? -1 : std::atof(f["duration"].c_str());
      for (const auto& [key, value] : f) {
        if (key.rfind("tag:", 0) == 0) probe.Tags[Lower(key.substr(4))] = value;
      }
    }
  }
  return probe;
}

std::vector<std::map<std::string, std::string>> MutagenAttributes(const std::vector<fs::path>& files) {
  // Sized before the early return, so callers can index the result by file even when there is no
  // Python with mutagen.
  std::vector<std::map<std::string, std::string>> out(files.size());
  const std::string& python = testsupport::MutagenPython();
  if (python.empty() || files.empty()) return out;
  // The script prints index, key and value with tabs between, and turns line breaks in a value
  // into spaces to keep one attribute per line. It stands in single quotes for the shell, so it
  // must hold none itself.
  std::string command = python +
                        " -c 'import sys, mutagen.asf\n"
                        "for i, p in enumerate(sys.argv[1:]):\n"
                        "  f = mutagen.asf.ASF(p)\n"
                        "  for k, v in f.tags.items():\n"
                        "    print(\"%d\\t%s\\t%s\" % (i, k, str(v[0]).replace(\"\\n\", \" \")))\n"
                        "  print(\"%d\\tlength\\t%.3f\" % (i, f.info.length))\n"
                        "'";
  for (const auto& file : files) command += " " + ShellQuote(file.string());
  const auto result = Run(command);
  std::stringstream lines(result.output);
  std::string line;
  while (std::getline(lines, line)) {
    // For "0\tTitle\tSource Title" a is 1 and b is 7, which gives out[0]["Title"] = "Source
    // Title". A line with fewer than two tabs is skipped.
    const size_t a = line.find('\t'), b = a == std::string::npos ? a : line.find('\t', a + 1);
    if (b == std::string::npos) continue;
    const size_t i = static_cast<size_t>(std::atoi(line.substr(0, a).c_str()));
    if (i < out.size()) out[i].emplace(line.substr(a + 1, b - a - 1), line.substr(b + 1));
  }
  return out;
}

std::string DecodeErrors(const std::vector<fs::path>& files) {
  if (files.empty()) return {};
  std::string command = "ffmpeg -v error -nostdin -xerror";
  for (const auto& file : files) command += " -i " + ShellQuote(file.string());
  // Each input gets a null output of its own: two files end in "-map 0:a -f null - -map 1:a -f
  // null -".
  for (size_t i = 0; i < files.size(); ++i) command += " -map " + std::to_string(i) + ":a -f null -";
  const auto result = Run(command, true);
  // Looked at before the exit code, so a message counts as an error even when ffmpeg exits with 0.
  if (!result.output.empty()) return result.output;
  return result.exitCode == 0 ? std::string() : "exit " + std::to_string(result.exitCode);
}

}  // namespace wmatest
