#pragma once
// The tools we did not write, as the WMA tests use them: WMA files made with ffmpeg, what
// ffprobe and mutagen read from a file, and whether ffmpeg decodes it without an error.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace wmatest {

namespace fs = std::filesystem;

// A stereo tone whose pitch changes every 4 seconds with a little noise, as wmav2 at
// 64 kbit/s in packets of 1000 bytes, bit-exact. extraArguments go before the output.
// Empty when ffmpeg fails.
fs::path MakeTone(const fs::path& folder, const std::string& name, double seconds, const std::string& extraArguments);
// The tone with title, artist, album and track 3.
fs::path MakeTaggedTone(const fs::path& folder, const std::string& name, double seconds);

struct ProbedPacket {
  int64_t Pts = 0;  // milliseconds
  int64_t Duration = 0;
  int64_t Pos = -1;
  std::string Hash;
};
struct Probe {
  bool Ok = false;
  std::vector<ProbedPacket> Packets;
  double StartTime = -1;  // seconds
  double Duration = -1;   // seconds
  // Milliseconds from the first packet's start to the last one's end; -1 without packets.
  int64_t PacketSpan() const;
  int SampleRate = 0;
  int Channels = 0;
  std::string Codec;
  std::map<std::string, std::string> Tags;  // the format's tags, keys in lower case
  int64_t DecodedSamples = -1;              // per channel, when the frames were decoded
};
// One ffprobe run: packets with their data hashes, the format and the first stream; with
// decode, also the samples its frames decode to.
Probe ProbeFile(const fs::path& file, bool decode = false);

// One mutagen run over every file: per file, each attribute's first value as text.
std::vector<std::map<std::string, std::string>> MutagenAttributes(const std::vector<fs::path>& files);

// One ffmpeg run that decodes every file with -xerror; the messages it printed, or
// "exit N" when it failed without one. Empty when all decode cleanly.
std::string DecodeErrors(const std::vector<fs::path>& files);

}  // namespace wmatest

#define REQUIRE_WMA_TOOLS()                                                   \
  do {                                                                        \
    for (const char* tool : {"ffmpeg", "ffprobe"}) {                          \
      if (!::testsupport::HaveTool(tool)) GTEST_SKIP() << tool << " missing"; \
    }                                                                         \
  } while (0)
