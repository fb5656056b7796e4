/*
 * Opens the FILEs of a sheet through splitters made for their paths, scans them and copies
 * duration and tags back. DetectAudioFiles walks the sheet and lends each file a fresh tag set;
 * DetectAudioFile handles one file and tells by its result whether the tags count. Both poll the
 * same StopRequested.
 */
#include "sheetwork/sheet/DetectAudioFiles.h"

#include "audio/AudioSplitterFactory.h"
#include "baselib/cue/CUE_File.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/tags/ANY_Tags.h"
#include "baselib/tags/TagError.h"
#include "platform/MessageBoxService.h"
#include "platform/Unicode.h"
#include "sheetwork/sheet/WarnApeLibraryMissing.h"

bool DetectAudioFile(CUE_File& file, ANY_Tags* tags, const DetectOptions& options) {
  bool libraryAvailable = true;
  std::unique_ptr<Audio_Splitter> splitter =
      CreateSplitter(file.Name.Path, options.ReadMode, options.WriteMode, &libraryAvailable);
  // The warning does not depend on the splitter, so it precedes the silent return for a null one.
  if (!libraryAvailable) WarnApeLibraryMissing(options.Owner);
  if (!splitter) return false;
  // The search for frames after a lost sync asks it too, however long the file.
  splitter->OnStopRequest = options.StopRequested;
  const auto stopping = [&options] { return options.StopRequested && options.StopRequested(); };
  const auto show = [&](const std::u16string& text) {
    if (MessageBoxService* boxes = GetMessageBoxService())
      boxes->Show(options.Owner, file.Name.Name, text, MB_ICONERROR);
  };
  try {
    if (!splitter->Open(file.Name.Path)) {
      // A kind of file the reader knows but does not cut says so, rather than leaving a
      // length unset without a word.
      if (!splitter->OpenRefusal.empty() && !stopping()) show(splitter->OpenRefusal);
      return false;
    }
    // A stop may have come during Open, so it is asked again before the scan.
    if (stopping()) return false;
    splitter->OnProgress = options.OnReaderProgress;
    splitter->Scan(true);
    splitter->OnProgress = nullptr;
    if (stopping()) return false;
    // The length is written last: a stop or a TagError before that leaves it as it was.
    if (tags) *tags = splitter->GetTags();
    file.Length.SetMs(splitter->GetDuration());
  } catch (const TagError& error) {
    show(FromUtf8(error.what()));
    return false;
  }
  return true;
}

void DetectAudioFiles(CUE_Sheet& sheet, ANY_Tags& discTags, const DetectOptions& options) {
  const int count = sheet.FileCount();
  for (int i = 0; i < count; ++i) {
    if (options.StopRequested && options.StopRequested()) return;
    ANY_Tags tags;
    // The detection stands first in the condition so that files are still measured once the disc
    // tags are filled; swapped, the short circuit would skip them.
    if (DetectAudioFile(*sheet.GetFile(i), &tags, options) && discTags.IsEmpty()) discTags = tags;
    // Files that failed count as done too, so the total still reaches count of count.
    if (options.OnTotalProgress) options.OnTotalProgress(i + 1, count);
  }
}
