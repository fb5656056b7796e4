#pragma once
// ffmpeg's frame checksums (`-c copy -f framemd5`): one line per packet of the streams it
// wrote, which gives the packets of many files from one ffmpeg run (ffprobe reads one file
// a run).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct FrameChecksum {
  int64_t Dts = 0;
  int64_t Pts = 0;
  int64_t Duration = 0;
  int64_t Size = 0;
  std::string Hash;  // as ffprobe writes a data hash: "MD5:…"
};

// The packet lines of a framemd5 file ("stream, dts, pts, duration, size, hash[, side
// data]"); its '#' lines are left out.
std::vector<FrameChecksum> ReadFrameChecksums(const std::filesystem::path& file);

}  // namespace testsupport
