/*
 * Builds or parses a cue sheet, measures its FILEs, cuts it with a real splitter and gathers what
 * came out. Lengths have to be in the sheet before the cut, since they tell where a FILE's last
 * track ends. Reports, output paths and the stop flag are collected through the splitter's
 * callbacks into one outcome, and two outcomes can then be compared field by field and file by
 * file.
 */
#include "tests/audio/SplitSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include "audio/AudioSplitterFactory.h"
#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_SheetParser.h"
#include "baselib/cue/CUE_Track.h"
#include "platform/FilePaths.h"
#include "tests/common/TestSupport.h"

namespace splitsheet {

void AddFile(CUE_Sheet& sheet, const std::filesystem::path& path, int lengthInCdFrames,
             const std::vector<TrackSpec>& tracks) {
  CUE_File* file = sheet.AddFile(testsupport::U16(path.string()), CUE_FT_Wave);
  file->Length.SetFrames(lengthInCdFrames);
  int number = 0;
  // Track numbers run on through the sheet: after FILEs with 3 and 2 tracks the next one starts at
  // 6. The FILE just added is left out of the sum.
  for (int f = 0; f < sheet.FileCount() - 1; ++f) number += sheet.GetFile(f)->TrackCount();
  for (const TrackSpec& t : tracks) {
    CUE_Track* track = file->AddTrack(++number, CUE_TT_Audio);
    for (auto [index, frames] : t.Indexes) track->AddIndex(index, frames);
  }
}

// The samples a track should hold, with -1 as the end when it is the FILE's last track and runs to
// the end of the audio. A negative start counts as 0. Rounding matters because a CD frame is no
// whole number of milliseconds: 13.333 ms at 44100 give 587.99, which must become 588.
std::pair<int64_t, int64_t> Stretch(const CUE_Sheet& sheet, int f, int i, bool addGaps, uint32_t rate) {
  const CUE_File* file = sheet.GetFile(f);
  const auto toSample = [rate](long double ms) {
    return static_cast<int64_t>(std::llround(static_cast<double>(rate) * static_cast<double>(ms) / 1000.0));
  };
  const int64_t first = toSample(std::max<long double>(0, file->GetTrackStart(i, addGaps)));
  const bool last = i + 1 == file->TrackCount();
  return {first, last ? -1 : toSample(file->GetTrackEnd(i))};
}

// Reports on whole FILEs are passed over. The first report of the track counts, and -1 means that
// it has none.
int StatusOf(const std::vector<Audio_SplitReport>& reports, int overall) {
  for (const auto& r : reports) {
    if (r.IsTrack() && r.OverallIndex == overall) return static_cast<int>(r.Status);
  }
  return -1;
}

void AddFiles(CUE_Sheet& sheet, const std::vector<SheetFile>& files) {
  int number = 0;
  for (int f = 0; f < sheet.FileCount(); ++f) number += sheet.GetFile(f)->TrackCount();
  for (const SheetFile& spec : files) {
    CUE_File* file = sheet.AddFile(FromFsPath(spec.Path), CUE_FT_Wave);
    for (const auto& indexes : spec.Tracks) {
      CUE_Track* track = file->AddTrack(++number, CUE_TT_Audio);
      for (auto [index, frames] : indexes) track->AddIndex(index, frames);
    }
  }
  MeasureFiles(sheet);
}

// A FILE that has no reader or does not open keeps the length it had. The scan has to come before
// the duration is read, so that its result can count.
void MeasureFiles(CUE_Sheet& sheet, bool scan) {
  for (int f = 0; f < sheet.FileCount(); ++f) {
    CUE_File* file = sheet.GetFile(f);
    auto reader = CreateSplitter(file->Name.Path, FileIO_PosixBuffered, FileIO_PosixBuffered, nullptr);
    if (!reader || !reader->Open(file->Name.Path)) continue;
    if (scan) reader->Scan(true);
    file->Length.SetMs(reader->GetDuration());
  }
}

SplitOutcome Split(const CUE_Sheet& sheet, const std::filesystem::path& folder, const SplitOptions& options) {
  SplitOutcome outcome;
  int tracks = 0;
  for (int f = 0; f < sheet.FileCount(); ++f) tracks += sheet.GetFile(f)->TrackCount();
  outcome.ByTrack.resize(static_cast<size_t>(tracks));
  const std::filesystem::path first =
      sheet.FileCount() > 0 ? ToFsPath(sheet.GetFile(0)->Name.Path) : std::filesystem::path("x.mp3");
  auto splitter = CreateSplitter(FromFsPath(first), options.Mode, options.Mode, nullptr);
  if (!splitter) return outcome;
  if (options.MakeFolder) std::filesystem::create_directories(folder);
  splitter->OnTrack = [&](const CUE_Sheet&, const CUE_File&, int overall, int, const ANY_Tags& tags) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d", overall + 1);
    const std::filesystem::path out = folder / (name + first.extension().string());
    Audio_TrackRequest request{FromFsPath(out), tags};
    if (options.Tags) options.Tags(overall, request.Tags);
    // Noted when the track is asked for, before anything is written. Refused or failed tracks are
    // therefore cleared after the split, so an empty path means no output.
    if (overall >= 0 && overall < tracks) outcome.ByTrack[static_cast<size_t>(overall)] = out;
    return request;
  };
  splitter->OnSplitReport = [&](const Audio_SplitReport& report) {
    outcome.Reports.push_back(report);
    // A track written with damage is written.
    const bool written = report.Status == SplitStatus::Ok || report.Status == SplitStatus::Damaged;
    if (report.IsTrack() && written) outcome.Written.push_back(ToFsPath(report.OutputPath));
    if (options.Reported) options.Reported(report);
  };
  splitter->OnStopRequest = options.Stop;
  splitter->TrackThreads = options.Threads;
  splitter->OnProgress = options.Progress;
  splitter->Split(sheet, options.AddGaps);
  outcome.Stopped = splitter->WasStopped();
  // Only the outputs that were completed count.
  for (auto& out : outcome.ByTrack) {
    if (!out.empty() && !std::filesystem::exists(out)) out.clear();
  }
  return outcome;
}

SplitOutcome SplitFiles(const std::vector<SheetFile>& files, const std::filesystem::path& folder,
                        const SplitOptions& options) {
  CUE_Sheet sheet;
  AddFiles(sheet, files);
  return Split(sheet, folder, options);
}

SplitOutcome SplitSheetFile(const std::filesystem::path& cue, const std::filesystem::path& folder,
                            const SplitOptions& options, bool scan) {
  CUE_SheetParser sheet;
  if (!sheet.Parse(FromFsPath(cue), 0, TE_Detect)) {
    // Marks the test as failed but lets it run on, because GoogleTest's fatal checks cannot be
    // used in a function that returns a value. The caller gets an empty outcome.
    ADD_FAILURE() << "sheet not parsed: " << cue;
    return {};
  }
  MeasureFiles(sheet, scan);
  return Split(sheet, folder, options);
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // The order of a directory listing is not specified, so it is sorted to make two folders
  // comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// Takes `a` as the expected split and `b` as the one under test. `content` can replace the
// byte-for-byte reading of outputs; when it is empty, whole files are compared. The size checks
// are fatal because the loops after them index both sides.
void ExpectSameSplit(const SplitOutcome& b, const SplitOutcome& a, const std::filesystem::path& folderB,
                     const std::filesystem::path& folderA, const OutputContent& content) {
  const OutputContent read = content ? content : OutputContent(testsupport::ReadBytes);
  ASSERT_EQ(b.Reports.size(), a.Reports.size());
  for (size_t r = 0; r < a.Reports.size(); ++r) {
    const Audio_SplitReport& x = a.Reports[r];
    const Audio_SplitReport& y = b.Reports[r];
    EXPECT_EQ(y.Status, x.Status) << r;
    EXPECT_EQ(y.FileIndex, x.FileIndex) << r;
    EXPECT_EQ(y.TrackIndex, x.TrackIndex) << r;
    EXPECT_EQ(y.OverallIndex, x.OverallIndex) << r;
    // The two splits write to different folders, so only the file names can agree.
    EXPECT_EQ(ToFsPath(y.OutputPath).filename(), ToFsPath(x.OutputPath).filename()) << r;
    EXPECT_EQ(testsupport::U8(y.Detail), testsupport::U8(x.Detail)) << r;
    EXPECT_EQ(y.StartMs, x.StartMs) << r;
    EXPECT_EQ(y.EndMs, x.EndMs) << r;
  }
  ASSERT_EQ(b.ByTrack.size(), a.ByTrack.size());
  for (size_t t = 0; t < a.ByTrack.size(); ++t) {
    ASSERT_EQ(b.ByTrack[t].empty(), a.ByTrack[t].empty()) << t;
    if (a.ByTrack[t].empty()) continue;
    // Compared inside EXPECT_TRUE so that a mismatch does not print both files' contents.
    EXPECT_TRUE(read(b.ByTrack[t]) == read(a.ByTrack[t])) << "track " << t + 1;
  }
  // Also finds files that no track accounts for, such as leftovers in one of the folders.
  EXPECT_EQ(FilesIn(folderB), FilesIn(folderA));
}

}  // namespace splitsheet
