// Every file of the shared real-world collection that ffmpeg, or the format's own decoder
// (wvunpack, jmac, mpcdec), decodes without an error: our reader opens it and measures it
// as long as the decoded audio, exactly for the lossless formats, within one frame for the
// other copy formats and within one packet for WMA. A stream the reader refuses with a
// message naming its kind is passed over. ffprobe reads each file once (packets, decoded
// frames and the stream's rate and time base together); the format's own decoder is asked
// only about the files ffmpeg does not decode cleanly. Skipped without the shared folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "audio/AudioSplitterFactory.h"
#include "audio/ape/Ape_Library.h"
#include "tests/common/TestSupport.h"

namespace {

namespace fs = std::filesystem;

enum class Rule { Exact, OneFrame, OnePacket };

Rule RuleOf(const std::string& extension) {
  if (extension == ".wma" || extension == ".asf") return Rule::OnePacket;
  if (extension == ".mp3" || extension == ".mp2" || extension == ".mp1" || extension == ".mpc" ||
      extension == ".ogg" || extension == ".oga")
    return Rule::OneFrame;
  return Rule::Exact;
}

// What ffprobe decodes of a file's first audio stream.
struct Decoded {
  bool Clean = false;        // exit 0 and no message
  int64_t Samples = 0;       // decoded, every frame whole (no encoder delay dropped)
  int64_t Packets = 0;
  // In samples: the longest packet by its duration or its decode; for packets without a
  // duration (ASF gives none) the usual step from one packet's time to the next.
  int64_t LongestPacket = 0;
  int64_t Rate = 0;
  std::string Messages;
};

std::map<std::string, std::string> Fields(const std::string& line) {
  std::map<std::string, std::string> fields;
  std::istringstream parts(line);
  for (std::string part; std::getline(parts, part, '|');) {
    const size_t eq = part.find('=');
    if (eq != std::string::npos) fields[part.substr(0, eq)] = part.substr(eq + 1);
  }
  return fields;
}

// One ffprobe run per file, all started from one shell and run four at a time.
std::map<std::string, Decoded> Probe(const std::vector<fs::path>& files, const fs::path& folder) {
  std::string script;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string out = (folder / (std::to_string(i) + ".probe")).string();
    script += "( ffprobe -v error -flags2 +skip_manual -select_streams a:0 -show_entries "
              "stream=sample_rate,time_base:packet=pts,duration:frame=nb_samples -of compact " +
              testsupport::ShellQuote(files[i].string()) + " >" + testsupport::ShellQuote(out) + " 2>" +
              testsupport::ShellQuote(out + ".err") + "; echo $? >" + testsupport::ShellQuote(out + ".rc") + " ) & ";
    if (i % 4 == 3) script += "wait; ";
  }
  testsupport::Run(script + "wait");
  std::map<std::string, Decoded> decoded;
  for (size_t i = 0; i < files.size(); ++i) {
    const fs::path out = folder / (std::to_string(i) + ".probe");
    Decoded d;
    d.Messages = testsupport::ReadText(out.string() + ".err");
    d.Clean = d.Messages.empty() && testsupport::ReadText(out.string() + ".rc") == "0\n";
    double tick = 0;  // seconds per time-base unit
    std::vector<int64_t> durations, starts;  // in time-base units
    std::istringstream lines(testsupport::ReadText(out));
    for (std::string line; std::getline(lines, line);) {
      auto fields = Fields(line);
      if (line.rfind("stream|", 0) == 0) {
        d.Rate = std::atoll(fields["sample_rate"].c_str());
        const std::string base = fields["time_base"];
        const size_t slash = base.find('/');
        if (slash != std::string::npos) tick = std::atof(base.c_str()) / std::atof(base.c_str() + slash + 1);
      } else if (line.rfind("packet|", 0) == 0) {
        ++d.Packets;
        durations.push_back(std::atoll(fields["duration"].c_str()));
        if (fields["pts"] != "N/A") starts.push_back(std::atoll(fields["pts"].c_str()));
      } else if (line.rfind("frame|", 0) == 0) {
        const int64_t samples = std::atoll(fields["nb_samples"].c_str());
        d.Samples += samples;
        d.LongestPacket = std::max(d.LongestPacket, samples);
      }
    }
    std::vector<int64_t> steps;
    for (size_t k = 1; k < starts.size(); ++k)
      if (starts[k] > starts[k - 1]) steps.push_back(starts[k] - starts[k - 1]);
    if (!steps.empty()) {
      std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() / 2), steps.end());
      durations.push_back(steps[steps.size() / 2]);
    }
    for (int64_t duration : durations)
      d.LongestPacket = std::max<int64_t>(d.LongestPacket, std::llround(static_cast<double>(duration) * tick * d.Rate));
    d.Clean = d.Clean && d.Packets > 0 && d.Rate > 0;
    decoded[files[i].filename().string()] = d;
  }
  return decoded;
}

// The format's own decoder, for a file ffmpeg does not decode cleanly: the command that
// decodes it to a WAVE file, and the tool it needs. jmac exits with 0 after an exception,
// so its output tells whether it decoded the file.
struct OwnDecoder {
  std::string Extension, Tool, Command;
};
const OwnDecoder OwnDecoders[] = {
    {".wv", "wvunpack", "wvunpack -q -y IN -o OUT"},
    {".ape", "jmac", "jmac d IN OUT"},
    {".mpc", "mpcdec", "mpcdec IN OUT"},
};

// Decodes each such file with its own decoder, one shell for all of them; the decoded
// sample count and rate come from the WAVE files by soxi.
void AskOwnDecoders(const std::vector<fs::path>& files, const fs::path& folder, std::map<std::string, Decoded>& decoded) {
  if (!testsupport::HaveTool("soxi")) return;
  std::string script;
  std::vector<std::pair<std::string, fs::path>> asked;
  for (const fs::path& file : files) {
    Decoded& d = decoded[file.filename().string()];
    if (d.Clean) continue;
    for (const OwnDecoder& own : OwnDecoders) {
      if (file.extension() != own.Extension || !testsupport::HaveTool(own.Tool)) continue;
      const fs::path wav = folder / (std::to_string(asked.size()) + ".wav");
      std::string command = own.Command;
      command.replace(command.find("IN"), 2, testsupport::ShellQuote(file.string()));
      command.replace(command.find("OUT"), 3, testsupport::ShellQuote(wav.string()));
      const std::string log = testsupport::ShellQuote(wav.string() + ".log");
      const std::string quoted = testsupport::ShellQuote(wav.string());
      script += "if " + command + " >" + log + " 2>&1 && ! grep -q Exception " + log + "; then { soxi -s " + quoted +
                "; soxi -r " + quoted + "; } >" + testsupport::ShellQuote(wav.string() + ".count") + " 2>/dev/null; fi; ";
      asked.emplace_back(file.filename().string(), wav);
    }
  }
  if (asked.empty()) return;
  testsupport::Run(script);
  for (const auto& [name, wav] : asked) {
    std::istringstream count(testsupport::ReadText(wav.string() + ".count"));
    int64_t samples = 0, rate = 0;
    if (!(count >> samples >> rate) || samples <= 0 || rate <= 0) continue;
    Decoded& d = decoded[name];
    d.Clean = true;
    d.Samples = samples;
    d.Rate = rate;
  }
}

TEST(RealWorldDurations, ReadersMeasureWhatFfmpegDecodes) {
  const fs::path shared = testsupport::SharedFixtures();
  if (shared.empty()) GTEST_SKIP() << "no shared fixtures";
  REQUIRE_TOOL("ffprobe");
  ASSERT_TRUE(LoadApeLibraryFrom(u"", testsupport::U16((testsupport::BinaryDir() / "bin" / "libMACDll.so").string())));
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(shared)) {
    const std::u16string path = testsupport::U16(entry.path().string());
    if (entry.is_regular_file() && CreateSplitter(path, FileIO_PosixBuffered, FileIO_PosixBuffered, nullptr)) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 30u);
  testsupport::TempDir dir;
  std::map<std::string, Decoded> decoded = Probe(files, dir.path());
  AskOwnDecoders(files, dir.path(), decoded);

  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    const Decoded& d = decoded.at(name);
    if (!d.Clean) continue;  // not audio ffmpeg decodes: nothing to compare with
    SCOPED_TRACE(name);
    auto reader = CreateSplitter(testsupport::U16(file.string()), FileIO_PosixBuffered, FileIO_PosixBuffered, nullptr);
    bool opened = false;
    try {
      opened = reader->Open(testsupport::U16(file.string()));
      if (opened) reader->Scan(true);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    // A kind of stream the reader names and does not cut (Musepack SV8, Ogg Opus: "...: only
    // ... is cut.") is no failure; any other refusal is.
    if (!opened && reader->OpenRefusal.find(u": only ") != std::u16string::npos) continue;
    const double ours = opened ? reader->GetDuration() * static_cast<double>(d.Rate) / 1000.0 : -1.0;
    const double theirs = static_cast<double>(d.Samples);
    double allowed = 0.5;  // exact, after rounding the milliseconds back to samples
    const Rule rule = RuleOf(file.extension().string());
    if (rule != Rule::Exact) allowed = static_cast<double>(d.LongestPacket);
    EXPECT_TRUE(opened) << "our reader refuses it";
    EXPECT_LE(std::abs(ours - theirs), allowed)
        << "ours " << ours << " samples, decoded " << theirs << " in " << d.Packets << " packets";
  }
  UnloadApeLibrary();
}

}  // namespace
