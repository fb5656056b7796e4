#include "tests/audio/wma/WmaSplitHarness.h"

#include <cstdio>

#include "audio/wma/WMA_Splitter.h"
#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/cue/CUE_Track.h"
#include "platform/FilePaths.h"

namespace wmatest {

std::unique_ptr<WMA_Reader> OpenWma(const std::filesystem::path& file, bool scan) {
  auto reader = std::make_unique<WMA_Reader>(FileIO_PosixBuffered, WMA_Reader::BufferSize);
  if (reader->Open(FromFsPath(file)) && scan) reader->Scan(true);
  return reader;
}

SplitResult SplitSheet(const std::vector<SheetFile>& files, const std::filesystem::path& folder, bool addGaps,
                       const std::function<void(int, ANY_Tags&)>& tags) {
  CUE_Sheet sheet;
  int number = 0;
  for (const SheetFile& spec : files) {
    CUE_File* file = sheet.AddFile(FromFsPath(spec.Path), CUE_FT_Wave);
    if (auto reader = OpenWma(spec.Path); reader->IsOpen) file->Length.SetMs(reader->GetDuration());
    for (const auto& indexes : spec.Tracks) {
      CUE_Track* track = file->AddTrack(++number, CUE_TT_Audio);
      for (auto [index, frames] : indexes) track->AddIndex(index, frames);
    }
  }
  SplitResult result;
  result.Outputs.resize(static_cast<size_t>(number));
  WMA_Splitter splitter(FileIO_PosixBuffered, WMA_Splitter::BufferSize, FileIO_PosixBuffered, WMA_Splitter::BufferSize);
  splitter.OnTrack = [&](const CUE_Sheet&, const CUE_File&, int overall, int, std::u16string& path,
                         ANY_Tags& trackTags) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d.wma", overall + 1);
    const std::filesystem::path out = folder / name;
    path = FromFsPath(out);
    if (tags)
      tags(overall, trackTags);
    else
      TestTrackTags(overall, trackTags);
    result.Outputs[static_cast<size_t>(overall)] = out;
    return true;
  };
  splitter.OnSplitReport = [&](const Audio_SplitReport& report) { result.Reports.push_back(report); };
  splitter.Split(sheet, addGaps);
  for (auto& out : result.Outputs) {
    if (!out.empty() && !std::filesystem::exists(out)) out.clear();
  }
  return result;
}

}  // namespace wmatest
