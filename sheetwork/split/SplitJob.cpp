/*
 * Splits a cue sheet into track files, with an optional playlist and new sheet. Prepare must
 * succeed first, as it makes the output folder object the later steps use; Start, Work and End
 * follow in that order. During Work the splitter calls back: OnTrackOutput answers with a path and
 * tags and notes the track in pending_, and OnSplitReport removes it and records what was written.
 * Failures gather in failures_, which End may still add to, so Tally is read last.
 */
#include "sheetwork/split/SplitJob.h"

#include <algorithm>

#include <exception>

#include "audio/AudioSplitterFactory.h"
#include "audio/Audio_SplitReport.h"
#include "baselib/StringHelpers.h"
#include "baselib/cue/CueTextFormat.h"
#include "baselib/tags/ANY_Tags.h"
#include "baselib/tags/TagError.h"
#include "platform/FileIdentity.h"
#include "language/TheLanguage.h"
#include "platform/Format.h"
#include "platform/MessageBoxService.h"
#include "platform/Unicode.h"
#include "platform/UsableCores.h"
#include "sheetwork/HostServices.h"
#include "sheetwork/sheet/WarnApeLibraryMissing.h"
#include "sheetwork/split/CueCommentHeader.h"
#include "sheetwork/split/NewSheetEntry.h"
#include "sheetwork/split/OutputPath.h"
#include "sheetwork/split/PlacedTextFile.h"
#include "sheetwork/split/SplitFailureRows.h"
#include "sheetwork/split/SplitterChoice.h"
#include "sheetwork/split/TrackNaming.h"
#include "sheetwork/split/TrackTagging.h"
#include "sheetwork/split/TrackThreads.h"

// The sheet is held by reference, so it must outlive the job; TrackPath and ListInNewSheet read it
// while the split runs.
SplitJob::SplitJob(const CUE_SheetParser& sheet, std::u16string sheetPath, std::vector<uint8_t> selection, int trackCount,
                   SplitChoices choices)
    : sheet_(sheet),
      sheetPath_(std::move(sheetPath)),
      selection_(std::move(selection)),
      trackCount_(trackCount),
      choices_(std::move(choices)) {}

// Returns false in every case, so a check can show its message and refuse in one statement.
// Without a language object the refusal is silent.
bool SplitJob::Refuse(std::u16string_view key, std::u16string_view argument) const {
  if (TheLanguage) {
    if (argument.empty())
      TheLanguage->ShowMessage(Owner, key, 16);
    else
      TheLanguage->ShowMessage(Owner, key, 16, {argument});
  }
  return false;
}

bool AnyTrackTicked(const std::vector<uint8_t>& selection) {
  return std::any_of(selection.begin(), selection.end(), [](uint8_t ticked) { return ticked != 0; });
}

size_t SplitJob::TickedCount() const {
  // A negative track count becomes 0 before the cast, which would otherwise turn it into a huge
  // size. With 12 flags and 10 tracks, the first 10 flags are counted.
  const size_t tracks = std::min(selection_.size(), static_cast<size_t>(std::max(trackCount_, 0)));
  return static_cast<size_t>(std::count_if(selection_.begin(), selection_.begin() + static_cast<std::ptrdiff_t>(tracks),
                                           [](uint8_t ticked) { return ticked != 0; }));
}

// written_ holds the damaged tracks too, so the whole ones are the rest: 5 written with 2 damaged
// gives 3 whole.
SplitTally SplitJob::Tally() const {
  SplitTally tally;
  tally.Ticked = TickedCount();
  tally.Damaged = damaged_;
  tally.Whole = written_.size() - damaged_;
  tally.StopAsked = stopAsked_;
  tally.EndedEarly = stopped_;
  // Only error rows count; a warning, such as one for a pregap that stayed in place, still allows
  // a complete split.
  for (int i = 0; i < failures_.Count(); ++i) tally.Errors = tally.Errors || failures_.GetLevel(i) == LOG_Error;
  return tally;
}

// The first check that fails ends the call. The ticked test precedes the folder's creation, so a
// split with nothing to do makes no folder; output_ must exist before Protect uses it.
bool SplitJob::Prepare(const std::u16string& outputFolder) {
  if (!AnyTrackTicked(selection_)) return Refuse(NoTrackTickedMessage);
  outputFolder_ = WithTrailingSeparator(outputFolder);
  if (!CreateFolders(FolderOf(outputFolder_))) return Refuse(u"ErrorOutputDirMex", outputFolder_);
  // Every output is made through this one descriptor of the folder.
  output_ = std::make_shared<OutputDirectory>(outputFolder_);
  if (!output_->IsOpen()) return Refuse(u"ErrorOutputDirMex", outputFolder_);
  if (trackCount_ == 0) return Refuse(u"ErrorCueLoad");
  if (choices_.UseMask && choices_.MaskText.empty()) return Refuse(u"ErrorMaskMex");
  if (!AllFilesShareSplitter(sheet_)) return Refuse(MixedFormatsMessage);

  // No output may replace an audio file of the sheet or the sheet itself.
  for (const auto& file : sheet_.Files) Protect(file->Name.Path);
  Protect(sheetPath_);

  const ConfigValues& config = choices_.Config.Values;
  if (config.M3U) {
    playlistPath_ = DiscFilePath(config.M3UMask, config.M3UMaskValue, u".m3u");
    playlist_.UseFolder(output_, config.NoOverwrite);
    if (!playlistPath_.empty()) playlist_.Open(playlistPath_);
  }
  if (config.NewCue) newSheetPath_ = DiscFilePath(config.NewCueMask, config.NewCueMaskValue, u".cue");
  return true;
}

// Guards the file by path and, in the output folder, by identity, so that another name for the
// same file is covered too. Without a readable identity only the path guards it.
void SplitJob::Protect(const std::u16string& path) {
  guard_.Protect(path);
  if (const auto identity = GetFileIdentity(path)) output_->Protect(*identity);
}

std::u16string SplitJob::SheetBaseName() const {
  const CUE_Filename source(sheetPath_);
  // For "album.cue" the length is 9 - 3 - 1 = 5, the 1 being the dot, which leaves "album".
  const size_t cut = source.Extension.empty() ? source.Name.size() : source.Name.size() - source.Extension.size() - 1;
  return source.Name.substr(0, cut);
}

// The sheet's base name is both the name used without a mask and the fallback for
// OutputPathInside. An empty result does not make Prepare fail.
std::u16string SplitJob::DiscFilePath(bool useMask, const std::u16string& mask, std::u16string_view extension) {
  std::u16string name = ExpandDiscMask(useMask ? mask : SheetBaseName(), sheet_, trackCount_, choices_);
  ReplaceInvalidFileNameChars(name, false);
  std::u16string fallback = SheetBaseName();
  ReplaceInvalidFileNameChars(fallback, true);
  const std::optional<std::u16string> path = OutputPathInside(outputFolder_, name, extension, fallback);
  return path ? guard_.Claim(*path, choices_.Config.Values.NoOverwrite) : std::u16string();
}

void SplitJob::Start() {
  split_ = sheet_;
  // Each pregap is then cut at the end of the track before; the log tells of each one that
  // stays at its track's start.
  if (choices_.AddGaps && choices_.InvertGaps) {
    for (const int kept : split_.InvertGaps()) {
      if (const CUE_Track* track = split_.GetTrack(kept))
        failures_.AddMessage(Format(PregapNotMovedMessage, track->GetNumberText()), LOG_Warning, -1);
    }
  }
  newSheet_.Clear(true);
  listed_.clear();
  if (choices_.Config.Values.NewCue) SeedNewSheet(newSheet_, sheet_);
}

void SplitJob::Work() {
  const CUE_File* first = split_.GetFile(0);
  if (!first) return;
  bool libraryAvailable = true;
  std::unique_ptr<Audio_Splitter> splitter =
      CreateSplitter(first->Name.Path, choices_.Config.ReadMode, choices_.Config.WriteMode, &libraryAvailable);
  if (!libraryAvailable) WarnApeLibraryMissing(Owner);
  // A split that cannot run, or ends in an error, ends early like a stopped one: its end
  // message must not say it completed.
  if (!splitter) {
    stopped_ = true;
    return;
  }

  // The program's web address goes into what a format writes about its writer.
  if (!choices_.HomePage.empty()) splitter->WebAddress = choices_.HomePage;
  splitter->OutputFolder = output_;
  splitter->NoOverwrite = choices_.Config.Values.NoOverwrite;
  splitter->TrackThreads = TrackThreadsOfPriority(choices_.Config.Values.ThreadLvl, UsableCores());
  splitter->OnProgress = OnReaderProgress;
  splitter->OnFileProgress = OnTotalProgress;
  splitter->OnTrack = [this](const CUE_Sheet& sheet, const CUE_File& file, int overall, int index,
                             const ANY_Tags& sourceTags) {
    return OnTrackOutput(sheet, file, overall, index, sourceTags);
  };
  splitter->OnSplitReport = [this](const Audio_SplitReport& report) { OnSplitReport(report); };
  splitter->OnStopRequest = [this] { return Stopping(); };
  try {
    splitter->Split(split_, choices_.AddGaps);
    // A stop request that comes after the splitter's last poll still counts, so the end message
    // reports a stop even if every ticked track was written.
    stopAsked_ = splitter->WasStopped() || Stopping();
    stopped_ = stopAsked_;
  } catch (const TagError& error) {
    // stopAsked_ stays false after an exception, so the end message speaks of problems and not of
    // a stop by the user.
    stopped_ = true;
    if (MessageBoxService* boxes = GetMessageBoxService())
      boxes->Show(Owner, HostAppTitle(), FromUtf8(error.what()), MB_ICONERROR);
  } catch (...) {
    stopped_ = true;
    if (TheLanguage) TheLanguage->ShowMessage(Owner, u"General exception occurred", MB_ICONERROR);
  }
  splitter.reset();
}

// Without a mask, track 5 of a "flac" file is "Track_05.flac" before casing; the name already
// holds its extension, so that argument is empty. An empty result means no path could be made.
std::u16string SplitJob::TrackPath(const CUE_File& file, const CUE_Track& track) const {
  const std::u16string fallback = Format(u"Track_%02d", track.Number);
  std::optional<std::u16string> path;
  if (choices_.UseMask) {
    const std::u16string name = ExpandTrackMask(choices_.MaskText, sheet_, track, trackCount_, choices_);
    path = OutputPathInside(outputFolder_, name, u"." + file.Name.Extension, fallback);
  } else {
    path = OutputPathInside(outputFolder_, NumberedTrackName(track.Number, file.Name.Extension, choices_.CaseFile), u"",
                            fallback);
  }
  return path.value_or(std::u16string());
}

// Gives nothing for a track that is unticked, outside the selection, without a path, or met after
// a stop request. Only an accepted track enters pending_, which is how OnSplitReport knows it.
std::optional<Audio_TrackRequest> SplitJob::OnTrackOutput(const CUE_Sheet& sheet, const CUE_File& file,
                                                          int overallIndex, int indexInFile,
                                                          const ANY_Tags& sourceTags) {
  if (Stopping()) return std::nullopt;
  const CUE_Track* track = file.GetTrack(indexInFile);
  if (!track || overallIndex < 0 || overallIndex >= static_cast<int>(selection_.size()) || !selection_[overallIndex])
    return std::nullopt;
  std::u16string path = TrackPath(file, *track);
  if (path.empty()) return std::nullopt;
  Audio_TrackRequest request{guard_.Claim(path, choices_.Config.Values.NoOverwrite), sourceTags};
  FillTrackTags(request.Tags, choices_, sheet, *track);
  pending_[overallIndex] = Pending{sheet.IndexOfFile(&file), indexInFile};
  return request;
}

// The entry leaves pending_ before the status is tested, so a failed track no longer counts as in
// progress. A second report for the same track finds no entry and is not counted again.
void SplitJob::OnSplitReport(const Audio_SplitReport& report) {
  AddSplitFailure(failures_, report, split_);
  if (!report.IsTrack()) return;
  const auto it = pending_.find(report.OverallIndex);
  if (it == pending_.end()) return;
  const Pending done = it->second;
  pending_.erase(it);
  // A track written from a damaged source is a written track; its row tells the damage.
  if (!IsWritten(report.Status)) return;
  // Raised only for a track that also enters written_, so damaged_ cannot exceed its size and the
  // subtraction in Tally cannot wrap.
  if (report.Status == SplitStatus::Damaged) ++damaged_;
  // The report names the file as it was placed (another name when the chosen one was taken).
  written_.push_back(report.OutputPath);
  playlist_.AddTrack(report.OutputPath);
  if (choices_.Config.Values.NewCue && !newSheetPath_.empty()) ListInNewSheet(report, done);
}

void SplitJob::ListInNewSheet(const Audio_SplitReport& report, const Pending& done) {
  // The output's place on the sheet's time line; the track's indexes are read from the
  // working sheet, where inverted gaps have not moved them. Tracks keep their order.
  const CUE_File* cut = split_.GetFile(done.FileIndex);
  const CUE_Track* track = sheet_.GetTrack(report.OverallIndex);
  const CUE_File* source = track ? track->OwnerFile() : nullptr;
  if (!cut || !source) return;
  OutputStretch written;
  if (report.StartMs >= 0 && report.EndMs >= report.StartMs) {
    written.StartMs = SheetTimeMs(*cut, static_cast<long double>(report.StartMs));
    written.EndMs = SheetTimeMs(*cut, static_cast<long double>(report.EndMs));
  }
  AddNewSheetEntry(newSheet_, RelativeOutputPath(report.OutputPath, FolderOf(newSheetPath_)), *source,
                   source->IndexOfTrack(track), choices_.AddGaps, written, listed_);
  // listed_ keeps one stretch for each FILE of the new sheet. With 3 FILEs against 2 stretches the
  // entry made a new FILE, so its stretch is added; equal counts mean none was made.
  if (static_cast<size_t>(newSheet_.FileCount()) > listed_.size()) listed_.push_back(written);
}

void SplitJob::End() {
  const ConfigValues& config = choices_.Config.Values;
  // Without a track, a playlist and a sheet would list nothing: neither is written.
  const bool anyWritten = !written_.empty();
  if (config.NewCue && anyWritten) {
    PlacedTextFile file;
    const CueTextFormat format = CueWriteFormat(choices_.Config.NewCueEncoding, choices_.Config.CodePage);
    if (!newSheetPath_.empty() &&
        file.Open(output_.get(), newSheetPath_, format.CodePage, format.Encoding, NL_CRLF)) {
      WriteCueHeader(file.Writer, config.CueComment, choices_.HomePage);
      file.Writer.Write(newSheet_.ToText(0));
    }
    // Close is reached even when the file was not opened, so its result alone decides between the
    // placed path and an error row.
    newSheetWritten_ = file.Close(config.NoOverwrite);
    if (newSheetWritten_) newSheetPath_ = file.Path();
    else AddOutputFileFailure(failures_, OutputFileKind::NewSheet, newSheetPath_);
  }
  newSheet_.Clear(true);
  split_.Clear(true);
  // Prepare may have opened the playlist already, so it has to be discarded when no track was
  // written.
  if (config.M3U && !anyWritten) {
    playlist_.Discard();
  } else if (config.M3U) {
    // Close stands first so that it runs even when there is no path.
    if (playlist_.Close() && !playlistPath_.empty()) playlistPath_ = playlist_.GetPath();
    else AddOutputFileFailure(failures_, OutputFileKind::Playlist, playlistPath_);
  }
}
