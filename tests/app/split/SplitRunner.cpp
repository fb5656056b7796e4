/*
 * Turns an opened album into a finished split whose results tests can inspect. OpenAlbum must
 * succeed first, since SplitAlbum takes its sheet, path and track count from the opened album. The
 * job is then configured, prepared and run through RunTask, and its results are copied out before
 * it is destroyed.
 */
#include "tests/app/split/SplitRunner.h"

#include "app/config/FileMasks.h"
#include "sheetwork/sheet/DetectAudioFiles.h"
#include "sheetwork/sheet/OpenSheetFile.h"
#include "app/tasks/RunTask.h"
#include "tests/app/fakes/EventLoop.h"
#include "tests/common/TestSupport.h"

namespace albumtest {

SplitChoices DefaultChoices() {
  SplitChoices choices;
  choices.Config.CodePage = 1252;
  choices.Config.NewCueEncoding = TE_Utf8;
  choices.UseMask = true;
  choices.MaskText = std::u16string(DefaultMaskText);
  choices.HomePage = u"https://korvalin.example.org";
  return choices;
}

bool OpenAlbum(const Album& album, OpenedAlbum& opened) {
  opened.SheetPath = testsupport::U16(album.Sheet.string());
  OpenSheetServices services;
  const OpenSheetResult result = OpenSheetFile(opened.Sheet, opened.SheetPath, 1252, TE_Detect, {}, services);
  if (!result.Loaded) return false;
  // Detection's result is not checked here, so true means only that the sheet loaded.
  DetectAudioFiles(opened.Sheet, opened.DiscTags, DetectOptions{});
  opened.Loaded = true;
  return true;
}

SplitOutcome SplitAlbum(OpenedAlbum& opened, const std::filesystem::path& out, const SplitChoices& choices,
                        bool threaded, std::vector<uint8_t> selection,
                        const std::function<void(SplitJob&)>& configure) {
  SplitOutcome outcome;
  const int count = opened.TrackCount();
  // The selection has one entry more than there are tracks: three tracks give four ones.
  if (selection.empty()) selection.assign(count + 1, 1);
  SplitJob job(opened.Sheet, opened.SheetPath, selection, count, choices);
  // Set before configure runs, so a test's own handler replaces it.
  job.StopRequested = [] { return TaskStopRequested(); };
  if (configure) configure(job);
  outcome.Prepared = job.Prepare(testsupport::U16(out.string()));
  if (!outcome.Prepared) return outcome;
  RunTask(
      TaskOptions{threaded, 3}, [&] { job.Start(); }, [&] { job.Work(); },
      [&] {
        job.End();
        ++outcome.EndSteps;
        outcome.Ended = true;
      });
  // The callbacks hold references to locals, so a threaded run must end before this function
  // returns.
  if (threaded) testsupport::WaitUntil([&] { return outcome.Ended; });
  outcome.Written = job.WrittenTracks();
  outcome.Stopped = job.WasStopped();
  outcome.Playlist = job.PlaylistPath();
  outcome.NewSheet = job.NewSheetPath();
  outcome.Failures = job.Failures();
  outcome.Tally = job.Tally();
  return outcome;
}

}  // namespace albumtest
