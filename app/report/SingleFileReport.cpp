/*
 * Makes the report on one file on the calling thread: get a reader, open the file, time PrintInfo,
 * then put the time on top. Every early return leaves ShowsMessage true, so the caller can tell a
 * message, or the empty result of a stop, from a report.
 */
#include "app/report/SingleFileReport.h"

#include <memory>

#include "app/services/Clock.h"
#include "baselib/tags/TagError.h"
#include "baselib/text/TextLine.h"
#include "platform/Format.h"
#include "platform/Unicode.h"
#include "sheetwork/sheet/WarnApeLibraryMissing.h"

namespace {

bool StopRequested(const SingleReportSetup& setup) { return setup.StopRequested && setup.StopRequested(); }

}  // namespace

std::u16string ElapsedTimeLine(std::chrono::nanoseconds elapsed) {
  const int64_t ticks = elapsed.count() < 0 ? 0 : elapsed.count();
  const int64_t seconds = ticks / 1000000000;
  // Hundredths are cut off, not rounded: 61,239,000,000 ns gives 6123 % 100 = 23, with 61 whole
  // seconds beside it.
  const int64_t hundredths = (ticks / 10000000) % 100;
  return Format(u"%0.2d:%0.2d:%0.2d.%0.2d (%d.%0.2d s)", seconds / 3600, (seconds / 60) % 60, seconds % 60, hundredths,
                seconds, hundredths);
}

SingleReportResult MakeSingleFileReport(const SingleReportSetup& setup) {
  SingleReportResult result;
  bool libraryAvailable = true;
  std::unique_ptr<Audio_Splitter> splitter = CreateReportReader(setup.FileName, setup.Reader, &libraryAvailable);
  if (!libraryAvailable) WarnApeLibraryMissing(setup.Owner);
  if (!splitter) {
    result.Lines.push_back(setup.NewErrorText);
    return result;
  }

  bool opened = false;
  try {
    opened = splitter->Open(setup.FileName);
  } catch (const TagError& error) {
    // The error's own text comes first; opened is still false, so OpenErrorText follows it below.
    result.Lines.push_back(FromUtf8(error.what()));
  }
  if (!opened) {
    if (!splitter->OpenRefusal.empty()) result.Lines.push_back(splitter->OpenRefusal);
    result.Lines.push_back(setup.OpenErrorText);
    return result;
  }
  if (StopRequested(setup)) return result;

  Clock& clock = GetClock();
  const auto started = clock.Steady();
  splitter->OnProgress = setup.OnProgress;
  splitter->OnStopRequest = setup.StopRequested;
  TextLine report;
  try {
    splitter->PrintInfo(&report, setup.Reader.CheckErrors);
  } catch (const TagError& error) {
    // Lines printed before the error stay in the local report and are dropped with it.
    result.Lines = {FromUtf8(error.what()), setup.OpenErrorText};
    return result;
  }
  const auto ended = clock.Steady();
  // PrintInfo may return normally after a stop, so its lines count only once this test has passed.
  if (StopRequested(setup)) return result;

  result.Lines = std::move(report.Lines);
  result.Lines.insert(result.Lines.begin(), {ElapsedTimeLine(ended - started), std::u16string()});
  result.ShowsMessage = false;
  return result;
}
