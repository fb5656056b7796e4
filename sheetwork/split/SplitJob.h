#pragma once
// One split of the working sheet: the checks of the split button once the output folder
// is known, and the data side of the three task steps. Start takes the split's own copy
// of the working sheet (its gaps inverted when asked) and seeds the output's sheet; Work
// cuts every ticked track of that copy with one splitter, naming and tagging each; End
// writes the output's sheet and closes the playlist. The working sheet is only read. The
// window does the rest (its controls, the messages of the end). Work runs on the task's
// worker; the window touches neither the working sheet nor this object between Start and
// End.
//
// Each track is written under a temporary name and renamed when complete, so a stop
// leaves the finished tracks and nothing of the one being written; the playlist and the
// output's sheet list exactly the finished tracks, in the order they were finished, by
// their paths relative to the playlist's and the sheet's own folders. Every output is made
// through one descriptor of the output folder, never through a link. What the split could
// not write (a track's output, a FILE that could not be cut, the playlist, the new sheet)
// is collected as error rows of a log for the window to show at the end. A split that wrote
// no track writes no playlist and no sheet.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/Audio_Events.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/cue/CUE_SheetParser.h"
#include "baselib/text/TextLineLog.h"
#include "platform/OutputDirectory.h"
#include "sheetwork/split/M3UPlaylist.h"
#include "sheetwork/split/NewSheetEntry.h"
#include "sheetwork/split/OutputNameGuard.h"
#include "sheetwork/split/SplitChoices.h"
#include "sheetwork/split/SplitEndMessage.h"

class ANY_Tags;
class CUE_File;
struct Audio_SplitReport;

// Fixed texts of the split's own refusal and log row (no language has keys for them).
inline constexpr char16_t NoTrackTickedMessage[] = u"No track is ticked: there is nothing to split.";
inline constexpr char16_t PregapNotMovedMessage[] =
    u"The pregap of track %s stays at its start: its INDEX 01 lies at or past the end of the audio, or the "
    u"length of its audio file is unknown, so it could not be moved to the end of the track before.";

// True when at least one track of the selection is ticked.
bool AnyTrackTicked(const std::vector<uint8_t>& selection);

class SplitJob {
public:
  // selection: one flag per track of the sheet in sheet order (1: split it); sheetPath:
  // the file the sheet was opened from (a cue sheet or an xmcd description).
  SplitJob(const CUE_SheetParser& sheet, std::u16string sheetPath, std::vector<uint8_t> selection, int trackCount,
           SplitChoices choices);

  // Creates the output folder and checks that the sheet has tracks, that a mask is
  // selected when names come from one, and that one splitter can cut every FILE; then
  // opens the playlist and chooses the output sheet's path. False, with the message shown,
  // when the split must not run.
  bool Prepare(const std::u16string& outputFolder);
  void Start();
  void Work();
  void End();

  // The handlers the splitter is given (on the worker).
  std::optional<Audio_TrackRequest> OnTrackOutput(const CUE_Sheet& sheet, const CUE_File& file, int overallIndex,
                                                  int indexInFile, const ANY_Tags& sourceTags);
  void OnSplitReport(const Audio_SplitReport& report);

  void* Owner = nullptr;           // of the message boxes
  ProgressEvent OnReaderProgress;  // the current FILE: position of its size
  ProgressEvent OnTotalProgress;   // FILE entries done of all
  std::function<bool()> StopRequested;

  const SplitChoices& Choices() const { return choices_; }
  const std::u16string& OutputFolder() const { return outputFolder_; }
  // A track has been accepted and is being written (on the worker).
  bool TrackInProgress() const { return !pending_.empty(); }
  // The tracks written (whole or with damage), in the order they were finished.
  const std::vector<std::u16string>& WrittenTracks() const { return written_; }
  // The split ended early: on a stop request, or because it could not run or went wrong.
  bool WasStopped() const { return stopped_; }
  // The ticked tracks of the sheet (the selection may hold more flags than the sheet tracks).
  size_t TickedCount() const;
  // What the end message counts (after End).
  SplitTally Tally() const;
  const std::u16string& PlaylistPath() const { return playlistPath_; }
  const std::u16string& NewSheetPath() const { return newSheetPath_; }
  bool NewSheetWritten() const { return newSheetWritten_; }
  // One error row per track or FILE that failed; a stop's abandoned track is none.
  const TextLineLog& Failures() const { return failures_; }

private:
  // A track asked for and not yet reported; its report names its output.
  struct Pending {
    int FileIndex = -1;
    int IndexInFile = -1;
  };

  // No output may replace that file, whatever its name.
  void Protect(const std::u16string& path);
  bool Refuse(std::u16string_view key, std::u16string_view argument = {}) const;
  std::u16string SheetBaseName() const;
  // The path of the playlist or the output's sheet: the disc mask when one is on, else the
  // sheet's own name, expanded; empty when no path can be made.
  std::u16string DiscFilePath(bool useMask, const std::u16string& mask, std::u16string_view extension);
  std::u16string TrackPath(const CUE_File& file, const CUE_Track& track) const;
  bool Stopping() const { return StopRequested && StopRequested(); }
  // Adds the finished track's entry to the output's sheet.
  void ListInNewSheet(const Audio_SplitReport& report, const Pending& done);

  const CUE_SheetParser& sheet_;  // the working sheet, as the window shows it
  CUE_SheetParser split_;          // what is cut: a copy, its gaps inverted when asked
  const std::u16string sheetPath_;
  const std::vector<uint8_t> selection_;
  const int trackCount_;
  const SplitChoices choices_;

  std::u16string outputFolder_;
  std::shared_ptr<OutputDirectory> output_;
  OutputNameGuard guard_;
  M3UPlaylist playlist_;
  std::u16string playlistPath_;
  std::u16string newSheetPath_;
  CUE_Sheet newSheet_;
  std::vector<OutputStretch> listed_;  // where the output of each FILE of newSheet_ lies
  bool newSheetWritten_ = false;
  bool stopped_ = false;
  bool stopAsked_ = false;
  size_t damaged_ = 0;  // of written_, those written from a damaged source
  std::map<int, Pending> pending_;  // by overall index, while being written
  std::vector<std::u16string> written_;
  TextLineLog failures_;
};
