/*
 * Takes a path through fixed stages to a loaded sheet. The file is read as an xmcd description or
 * as a cue sheet, its FILE entries are resolved to audio files and checked for a supported
 * extension, and only then are performers copied and tracks split. A stage that fails clears the
 * sheet and returns with Loaded still false; Loaded is set at the very end. The user's choices
 * come in through the services and through the questions that Show asks.
 */
#include "sheetwork/sheet/OpenSheetFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "baselib/cue/CUE_SheetParser.h"
#include "baselib/cue/DiscPerformer.h"
#include "baselib/cue/HiddenTracks.h"
#include "baselib/cue/SubIndexTracks.h"
#include "baselib/cue/XMCD2CUE.h"
#include "baselib/cue/CueText.h"
#include "baselib/TrimText.h"
#include "language/TheLanguage.h"
#include "platform/FilePaths.h"
#include "platform/MessageBoxService.h"
#include "sheetwork/sheet/DetectAudioFiles.h"
#include "sheetwork/sheet/DiscRemFields.h"

namespace {

// The description's disc year and genre (the last non-empty DYEAR and DGENRE) become the
// sheet's REM DATE and REM GENRE, which the disc fields and the tags of a split read.
void CarryDiscYearAndGenre(const XMCD2CUE& description, CUE_Sheet& sheet) {
  // Keys and values are parallel lists; the shorter one sets the limit, so a key without a value
  // is not read.
  const int count = std::min(description.Keys.Count(), description.Values.Count());
  for (int i = 0; i < count; ++i) {
    const std::u16string& key = description.Keys.Lines[static_cast<size_t>(i)];
    const std::u16string value = TrimText(description.Values.Lines[static_cast<size_t>(i)]);
    // Passed on, an empty value would make SetSheetRemValue delete the year or genre an earlier
    // entry had set.
    if (value.empty()) continue;
    if (BeginsWithNoCase(key, u"DYEAR")) SetSheetRemValue(sheet, RemDate, value);
    if (BeginsWithNoCase(key, u"DGENRE")) SetSheetRemValue(sheet, RemGenre, value);
  }
}

// Normalising works on the text alone: "/music/x/../a.cue" becomes "/music/a.cue" without a look
// at the disk. When no absolute path can be made, the given one is used.
std::u16string AbsolutePath(const std::u16string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(ToFsPath(path), error);
  return error ? path : FromFsPath(absolute.lexically_normal());
}

int Show(const OpenSheetOptions& options, std::u16string_view key, int type, std::initializer_list<FormatArg> args) {
  return TheLanguage ? TheLanguage->ShowMessage(options.Owner, key, type, args) : 0;
}

void ShowLogWhenAny(const CUE_SheetParser& sheet, const OpenSheetServices& services) {
  if (sheet.Log.Count() > 0 && services.ShowLog) services.ShowLog(sheet.Log);
}

// The pregap of a track whose INDEX 01 begins the next FILE is known only with the length
// of its own FILE, which the detection measures later; it is measured now for the question.
void MeasureFilesEndingInPregaps(CUE_SheetParser& sheet, const OpenSheetOptions& options) {
  // No stop or progress callback is set, so these measurements run to their end without reporting
  // progress.
  DetectOptions detect;
  detect.ReadMode = options.ReadMode;
  detect.WriteMode = options.WriteMode;
  detect.Owner = options.Owner;
  // The last FILE is left out, since no FILE follows it in which an INDEX 01 could lie.
  for (int f = 0; f + 1 < sheet.FileCount(); ++f) {
    CUE_File& file = *sheet.GetFile(f);
    const CUE_Track* last = file.GetTrack(file.TrackCount() - 1);
    // A length already set is kept. The result is ignored: a file that cannot be measured keeps
    // its length unset and the opening goes on.
    if (last && !file.Length.IsSet() && last->FirstIndexInNextFile() == 1) DetectAudioFile(file, nullptr, detect);
  }
}

}  // namespace

OpenSheetResult OpenSheetFile(CUE_SheetParser& sheet, const std::u16string& givenPath, int codePage,
                              TextEncoding encoding, const OpenSheetOptions& options,
                              const OpenSheetServices& services) {
  OpenSheetResult result;
  const std::u16string path = AbsolutePath(givenPath);

  bool read = false;
  {
    // The description is tried first; only a file that is not a valid one goes to the cue parser,
    // the one reader that uses codePage and encoding.
    XMCD2CUE description(path);
    if (description.Valid) {
      const std::optional<std::u16string> audio = services.ChooseDescribedAudioFile
                                                      ? services.ChooseDescribedAudioFile(CUE_Filename(path).Folder)
                                                      : std::nullopt;
      // A cancelled choice and an absent service both end here without a message. Nothing has been
      // put into the sheet yet, so there is nothing to clear.
      if (!audio) return result;
      read = description.ToCue(&sheet, *audio);
      if (read) CarryDiscYearAndGenre(description, sheet);
    } else {
      read = sheet.Parse(path, codePage, encoding);
      // Set whether or not the parse succeeded, so a result can have IsCueFile true and Loaded
      // false.
      result.IsCueFile = true;
    }
  }
  if (!read) {
    // The log is a member of the sheet, so it is shown before the sheet is cleared.
    ShowLogWhenAny(sheet, services);
    sheet.Clear(true);
    return result;
  }
  if (sheet.GetTrackCount() < 1) {
    sheet.Log.AddMessage(u"No track found!", LOG_Error, -1);
    ShowLogWhenAny(sheet, services);
    sheet.Clear(true);
    return result;
  }

  const SheetAudioFilesResult files = FindSheetAudioFiles(sheet, sheet.Source.Folder, services.ChooseMissing);
  // Taken over before the AllFound test: if the user chooses the first missing file and cancels
  // the second, the result is Modified but not Loaded.
  result.Modified = files.Modified;
  // A described disc's audio file is the one the user chose: its FILE line names it alone.
  if (!result.IsCueFile)
    for (auto& file : sheet.Files) file->SheetPath.clear();
  if (!files.AllFound) {
    Show(options, u"ErrorCueSource", 16, {files.MissingPath});
    sheet.Clear(true);
    return result;
  }
  // The extension is tested after the search because the search can change it: a FILE written as
  // .wav may have been found as .flac, and a file the user chose may have any extension.
  if (const CUE_File* unsupported = FirstUnsupportedFile(sheet)) {
    Show(options, u"ErrorFileFormatMex", 16, {unsupported->Name.Extension});
    sheet.Clear(true);
    return result;
  }

  CopyDiscPerformerToTracks(sheet);
  MeasureFilesEndingInPregaps(sheet, options);
  // The limit is passed in milliseconds, so 20 seconds become 20000.0. Any answer but Yes gives
  // false.
  SplitHiddenTracks(sheet, options.HiddenSeconds * 1000.0, [&](const CUE_Track& track, double limitSeconds) {
    return Show(options, u"HiddenTrack", MB_YESNO | MB_ICONWARNING, {track.GetNumberText(), limitSeconds}) == MB_ANSWER_YES;
  });
  SplitSubIndexTracks(sheet, [&](const CUE_Track& track) {
    return Show(options, u"SubIndexTrack", MB_YESNO | MB_ICONWARNING, {track.GetNumberText()}) == MB_ANSWER_YES;
  });
  // The parser may have left messages on a sheet that loads all the same; they are shown without
  // failing the opening.
  ShowLogWhenAny(sheet, services);
  result.Loaded = true;
  return result;
}
