#include "tests/audio/mp3/Mp3SplitHarness.h"

#include <cmath>
#include <cstdio>

#include "audio/AudioSplitterFactory.h"
#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/cue/CUE_Track.h"
#include "platform/FilePaths.h"

namespace mp3test {

void TestTrackTags(int overallIndex, ANY_Tags& tags) {
  char title[32];
  std::snprintf(title, sizeof title, "Track %02d", overallIndex + 1);
  ANY_Tags::SetText(tags.Title, std::u16string(title, title + std::char_traits<char>::length(title)));
  ANY_Tags::SetText(tags.Artist, u"Korvalin Test");
  ANY_Tags::SetText(tags.Album, u"Cut Along");
  tags.Year = 2024;
  tags.Track = overallIndex + 1;
}

SplitResult SplitSheet(const std::vector<SheetFile>& files, const std::filesystem::path& folder, bool addGaps,
                       const std::function<void(int, ANY_Tags&)>& tags, FileIOMode mode) {
  CUE_Sheet sheet;
  int number = 0;
  for (const SheetFile& spec : files) {
    CUE_File* file = sheet.AddFile(FromFsPath(spec.Path), CUE_FT_Mp3);
    // Measured by the reader of the FILE's own format, as the detection does.
    auto reader = CreateSplitter(FromFsPath(spec.Path), FileIO_PosixBuffered, FileIO_PosixBuffered, nullptr);
    if (reader && reader->Open(FromFsPath(spec.Path))) {
      reader->Scan(true);
      file->Length.SetMs(reader->GetDuration());
    }
    for (const auto& indexes : spec.Tracks) {
      CUE_Track* track = file->AddTrack(++number, CUE_TT_Audio);
      for (auto [index, frames] : indexes) track->AddIndex(index, frames);
    }
  }
  SplitResult result;
  result.Outputs.resize(static_cast<size_t>(number));
  const std::filesystem::path first = files.empty() ? std::filesystem::path("x.mp3") : files.front().Path;
  bool available = true;
  auto splitter = CreateSplitter(FromFsPath(first), mode, mode, &available);
  if (!splitter) return result;
  splitter->OnTrack = [&](const CUE_Sheet&, const CUE_File&, int overall, int, std::u16string& path,
                          ANY_Tags& trackTags) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d", overall + 1);
    const std::filesystem::path out = folder / (name + first.extension().string());
    path = FromFsPath(out);
    if (tags)
      tags(overall, trackTags);
    else
      TestTrackTags(overall, trackTags);
    result.Outputs[static_cast<size_t>(overall)] = out;
    return true;
  };
  splitter->OnSplitReport = [&](const Audio_SplitReport& report) { result.Reports.push_back(report); };
  splitter->Split(sheet, addGaps);
  // Only the outputs that were completed count.
  for (auto& out : result.Outputs) {
    if (!out.empty() && !std::filesystem::exists(out)) out.clear();
  }
  return result;
}

int64_t CueSample(int cdFrames, int rate) {
  return static_cast<int64_t>(std::llround(static_cast<double>(rate) * cdFrames / 75.0));
}

int MidFrameCdFrame(double seconds, int rate, int samplesPerFrame) {
  const int target = static_cast<int>(std::lround(seconds * 75));
  for (int d = 0; d < 75; ++d) {
    for (int n : {target + d, target - d}) {
      if (n <= 0) continue;
      const int64_t within = CueSample(n, rate) % samplesPerFrame;
      if (within >= samplesPerFrame / 4 && within <= samplesPerFrame * 3 / 4) return n;
    }
  }
  return target;
}

}  // namespace mp3test
