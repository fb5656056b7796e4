#pragma once
// The one way every format's splitter tests run a split: sheets built in code or parsed
// from a file, each FILE measured first as the detection does, the splitter the factory
// makes for the first FILE's extension, one output per track in a folder (NN.<extension>),
// and the answers a split gives: where a track lies in samples and what was reported.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "audio/Audio_Events.h"
#include "audio/Audio_SplitReport.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/files/CBinFile.h"
#include "baselib/tags/ANY_Tags.h"

namespace splitsheet {

struct TrackSpec {
  std::vector<std::pair<int, int>> Indexes;  // (index number, CD frames)
};

// Adds a FILE of the given length whose tracks number on from the sheet's last one.
void AddFile(CUE_Sheet& sheet, const std::filesystem::path& path, int lengthInCdFrames,
             const std::vector<TrackSpec>& tracks);
// Track i of FILE f in samples at `rate`, as the split decides it; end -1: to the FILE's end.
std::pair<int64_t, int64_t> Stretch(const CUE_Sheet& sheet, int f, int i, bool addGaps, uint32_t rate);
// The status reported for a track; -1 when none was.
int StatusOf(const std::vector<Audio_SplitReport>& reports, int overall);

// A FILE of a sheet built in code, with its tracks' (index number, CD frames) lists.
struct SheetFile {
  std::filesystem::path Path;
  std::vector<std::vector<std::pair<int, int>>> Tracks;
};

// Adds the FILEs with their tracks, numbered on from the sheet's last one, and measures
// every FILE (see MeasureFiles).
void AddFiles(CUE_Sheet& sheet, const std::vector<SheetFile>& files);
// Sets each FILE's length as its format's reader measures it after a scan, as the
// detection does; with scan false, as the reader gives it on opening.
void MeasureFiles(CUE_Sheet& sheet, bool scan = true);

struct SplitOptions {
  bool AddGaps = false;
  FileIOMode Mode = FileIO_PosixBuffered;  // of the inputs and the outputs
  std::function<void(int overall, ANY_Tags& tags)> Tags;  // none: the tags the split starts from
  StopRequest Stop;
  bool MakeFolder = false;  // make the output folder first (else a missing one fails every track)
  int Threads = 0;          // tracks cut at once (Audio_Splitter::TrackThreads)
  ProgressEvent Progress;   // the reader's progress (Audio_Reader::OnProgress)
  // Told each report as it comes, after the outcome holds it (on the split's thread).
  std::function<void(const Audio_SplitReport&)> Reported{};
};

struct SplitOutcome {
  std::vector<std::filesystem::path> ByTrack;  // by overall index; empty where no output was completed
  std::vector<std::filesystem::path> Written;  // the outputs reported as written, in that order
  std::vector<Audio_SplitReport> Reports;
  bool Stopped = false;  // the splitter says a stop ended it (Audio_Splitter::WasStopped)
};

// Splits the sheet into folder/NN.<ext of the first FILE> (NN the overall index + 1).
SplitOutcome Split(const CUE_Sheet& sheet, const std::filesystem::path& folder, const SplitOptions& options);

// A sheet of the FILEs (see AddFiles), split.
SplitOutcome SplitFiles(const std::vector<SheetFile>& files, const std::filesystem::path& folder,
                        const SplitOptions& options);
// Parses the sheet file (a test failure when it does not parse), measures its FILEs (see
// MeasureFiles) and splits it.
SplitOutcome SplitSheetFile(const std::filesystem::path& cue, const std::filesystem::path& folder,
                            const SplitOptions& options, bool scan = true);

// The names in a folder, sorted.
std::vector<std::string> FilesIn(const std::filesystem::path& folder);
// What of an output two splits must agree on: its bytes, or for a format that draws a
// number for each output (an Ogg stream's serial), the bytes without it.
using OutputContent = std::function<std::vector<uint8_t>(const std::filesystem::path&)>;
// The split into folder `b` gave the reports, the outputs (their content, by default their
// bytes) and the folder's names of the split into `a`.
void ExpectSameSplit(const SplitOutcome& b, const SplitOutcome& a, const std::filesystem::path& folderB,
                     const std::filesystem::path& folderA, const OutputContent& content = {});

}  // namespace splitsheet
