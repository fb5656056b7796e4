#pragma once
// What the Ogg splitter tests share: a source measured by the tools (its packets with
// ffprobe's positions, its decode by oggdec), a sheet built in code and split, and the
// checks that make an output sound.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "audio/Audio_SplitReport.h"
#include "audio/ogg/OggPacket.h"
#include "baselib/cue/CUE_Sheet.h"
#include "tests/audio/ogg/OggTools.h"

namespace oggsplit {

namespace fs = std::filesystem;

struct Source {
  fs::path Path;
  std::vector<oggtools::ProbedPacket> Probed;  // audio packets as ffprobe positions them
  std::vector<OggPacketCopy> Packets;          // the same packets' bytes (headers left out)
  std::vector<uint8_t> Pcm;                    // oggdec's decode
  int Channels = 0;
  uint32_t Rate = 0;
  uint32_t Serial = 0;
  int64_t FinalGranule = 0;
  double DurationMs = 0;

  // Measured once per path for the whole test program.
  static const Source& Of(const fs::path& path);
  // The first sample that packet j's stretch is measured from (the position the split
  // compares with a track's start), and the sample where its decode ends.
  int64_t PositionOf(size_t j) const { return Probed[j].Pts > 0 ? Probed[j].Pts : 0; }
  int64_t EndOf(size_t j) const { return Probed[j].Pts + Probed[j].Duration; }
  // The first packet whose position is at or after the sample; the count when none is.
  size_t FirstAt(int64_t sample) const;
  // Samples [first, end) of the decode.
  std::vector<uint8_t> Slice(int64_t first, int64_t end) const;
};

struct TrackSpec {
  std::vector<std::pair<int, int>> Indexes;  // (index number, CD frames)
};

class SplitRun {
public:
  explicit SplitRun(fs::path out) : Out(std::move(out)) { fs::create_directories(Out); }

  void AddFile(const Source& source, const std::vector<TrackSpec>& tracks);
  // Splits into Out/NN.ogg (NN the overall index + 1), titled "Track NN", artist "Artist",
  // track number NN; with blankTags every tag value is cleared.
  void Run(bool addGaps, bool blankTags = false);
  fs::path Output(int overall) const;
  // Samples [first, end) of track i of FILE f as the split decides them; end -1: to the
  // FILE's end.
  std::pair<int64_t, int64_t> Stretch(int f, int i, bool addGaps, uint32_t rate) const;
  // The packets [first, end) of the source that the track's stretch takes.
  std::pair<size_t, size_t> PacketRun(const Source& source, int f, int i, bool addGaps) const;
  // The status reported for a track; -1 when none was reported.
  int StatusOf(int overall) const;
  bool FileReported(int f, SplitStatus status) const;

  CUE_Sheet Sheet;
  std::vector<Audio_SplitReport> Reports;
  fs::path Out;
};

// What one output must hold: the source packets [First, End), the decode the tools give
// for them, and the tags the split wrote.
struct Expected {
  std::vector<OggPacketCopy> Packets;
  std::vector<std::string> Hashes;    // ffprobe's MD5 of each packet
  std::vector<uint8_t> Pcm;           // the whole decode
  std::vector<std::string> Comments;  // vorbiscomment -l lines (of the first link), in order
  int Links = 1;                      // logical streams chained one after the other
  uint32_t SourceSerial = 0;
  int Channels = 0;
};

// The expectation of a track cut from one source: its packets and their decode, the end
// trimmed as the source trims it when the run takes the source's last packet.
Expected FromSource(const Source& source, std::pair<size_t, size_t> run, int overall);

// The outputs' page structure and packets, their decode by oggdec (and ffmpeg -xerror's
// verdict), their comments by vorbiscomment and ogginfo's verdict; with probe, their start times and packets as ffmpeg
// reads them too. Each tool is started once for all the outputs (vorbiscomment, which reads
// one file, in one shell); a failure names the output by its folder and name.
void ExpectOutputs(const std::vector<fs::path>& outputs, const std::vector<Expected>& expected, bool probe);

}  // namespace oggsplit
