/*
 * Runs outside Musepack decoders and readers as shell commands and turns what they print or write
 * into values a test can compare. The PCM functions have the tool write a file, read it back,
 * delete it and go through Pcm; the others parse the captured text or look at the exit code. A
 * failing tool shows in the result and not as a failed test, so callers must check.
 */
#include "tests/audio/mpc/MpcTools.h"

#include <algorithm>
#include <regex>
#include <sstream>

#include "tests/common/TestSupport.h"

namespace mpctest {

using testsupport::Run;
using testsupport::ShellQuote;

Decoded Mpcdec(const fs::path& file) {
  Decoded d;
  const auto result = Run("mpcdec " + ShellQuote(file.string()) + " /dev/null", true);
  d.Output = result.output;
  std::smatch m;
  if (std::regex_search(result.output, m, std::regex(R"((\d+) samples decoded)"))) d.Samples = std::stoll(m[1]);
  // "rror" finds both "Error" and "error"; such a message counts against the file even when the
  // exit code is 0.
  d.Clean = result.exitCode == 0 && result.output.find("rror") == std::string::npos;
  return d;
}

namespace {

// Joins little-endian byte pairs into signed samples. A start past the end gives none, and an odd
// last byte is dropped: 7 bytes from 0 make 3 samples.
std::vector<int16_t> Pcm(const std::vector<uint8_t>& bytes, size_t from) {
  std::vector<int16_t> pcm((bytes.size() - std::min(from, bytes.size())) / 2);
  for (size_t i = 0; i < pcm.size(); ++i) {
    pcm[i] = static_cast<int16_t>(bytes[from + 2 * i] | bytes[from + 2 * i + 1] << 8);
  }
  return pcm;
}

}  // namespace

std::vector<int16_t> MpcdecPcm(const fs::path& file) {
  const fs::path wave = fs::path(file.string() + ".mpcdec.wav");
  if (Run("mpcdec " + ShellQuote(file.string()) + " " + ShellQuote(wave.string()), true).exitCode != 0) return {};
  const auto bytes = testsupport::ReadBytes(wave);
  std::error_code ec;
  fs::remove(wave, ec);
  // The samples follow the "data" chunk's header.
  for (size_t at = 12; at + 8 <= bytes.size();) {
    // The walk starts at 12, behind RIFF, the file size and WAVE. The top byte is widened before
    // its shift so that a set high bit cannot make the size negative.
    const size_t size =
        bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | static_cast<size_t>(bytes[at + 7]) << 24;
    if (std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4) == "data") {
      return Pcm(bytes, at + 8);
    }
    // Chunks are padded to an even length: one of size 5 moves the walk on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return {};
}

std::vector<int16_t> FfmpegPcm(const fs::path& file) {
  const fs::path raw = fs::path(file.string() + ".ffmpeg.raw");
  const std::string command = "ffmpeg -nostdin -v error -xerror -y -i " + ShellQuote(file.string()) +
                              " -f s16le -acodec pcm_s16le " + ShellQuote(raw.string());
  if (Run(command, true).exitCode != 0) return {};
  const auto bytes = testsupport::ReadBytes(raw);
  std::error_code ec;
  fs::remove(raw, ec);
  return Pcm(bytes, 0);
}

bool Mpc2sv8Accepts(const fs::path& file, const fs::path& folder) {
  const fs::path out = folder / ("sv8-" + file.filename().string());
  const bool ok = Run("mpc2sv8 " + ShellQuote(file.string()) + " " + ShellQuote(out.string()), true).exitCode == 0;
  std::error_code ec;
  fs::remove(out, ec);
  return ok;
}

std::vector<int64_t> FfmpegPackets(const std::vector<fs::path>& files, bool decode, std::string* problems) {
  std::vector<int64_t> counts(files.size(), -1);
  if (files.empty()) return counts;
  std::string command = "ffmpeg -nostdin -hide_banner -v verbose";
  for (const auto& file : files) command += " -i " + ShellQuote(file.string());
  // Without a -map for each input ffmpeg would pick a single audio stream out of them all.
  for (size_t i = 0; i < files.size(); ++i) command += " -map " + std::to_string(i);
  command += decode ? " -f null -" : " -c copy -f null -";
  const auto result = Run(command + " 2>&1");
  std::istringstream lines(result.output);
  std::string line;
  // ffmpeg numbers its inputs in the order of the -i options, so the first number leads back to
  // the file's place in files; a file with no such line keeps its -1.
  const std::regex read(R"(Input stream #(\d+):0 \(audio\): (\d+) packets read)");
  while (std::getline(lines, line)) {
    std::smatch m;
    if (std::regex_search(line, m, read)) {
      const size_t index = std::stoul(m[1]);
      if (index < counts.size()) counts[index] = std::stoll(m[2]);
    } else if (problems && (line.find("rror") != std::string::npos || line.find("nvalid") != std::string::npos)) {
      *problems += line + "\n";
    }
  }
  return counts;
}

std::vector<std::map<std::string, std::string>> Mutagen(const std::vector<fs::path>& files) {
  std::vector<std::map<std::string, std::string>> out(files.size());
  const std::string& python = testsupport::MutagenPython();
  if (python.empty() || files.empty()) return out;
  // Prints lines of "index key value". Each tag kind has a try of its own, so a file without one
  // still shows the other.
  static const char* script = R"(
import sys
from mutagen.musepack import Musepack
from mutagen.apev2 import APEv2
from mutagen.id3 import ID3
for i, path in enumerate(sys.argv[1:]):
    try:
        f = Musepack(path)
        info = f.info
        for key in ("version", "sample_rate", "title_gain", "title_peak", "album_gain", "album_peak"):
            print(i, key, getattr(info, key))
    except Exception as e:
        print(i, "error", type(e).__name__)
        continue
    try:
        for key, value in APEv2(path).items():
            print(i, "ape." + key, str(value))
    except Exception:
        pass
    try:
        tag = ID3(path)
        for frame, name in (("TIT2", "title"), ("TPE1", "artist"), ("TALB", "album"), ("TRCK", "track")):
            if frame in tag:
                print(i, "v1." + name, str(tag[frame].text[0]))
    except Exception:
        pass
)";
  std::string command = python + " -c " + ShellQuote(script);
  for (const auto& file : files) command += " " + ShellQuote(file.string());
  const auto result = Run(command);
  std::istringstream lines(result.output);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    size_t index = 0;
    std::string key;
    if (!(fields >> index >> key) || index >= out.size()) continue;
    std::string value;
    // Takes the rest of the line so that blanks inside a value survive: "0 ape.Title My Song"
    // gives "My Song".
    std::getline(fields, value);
    if (!value.empty() && value[0] == ' ') value.erase(0, 1);
    out[index][key] = value;
  }
  return out;
}

}  // namespace mpctest
