#pragma once
// The work of the report on one audio file: the reader's report of the file, headed by
// the time it took, or the lines that say why there is none.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "app/report/ReportReader.h"
#include "audio/Audio_Events.h"

struct SingleReportSetup {
  std::u16string FileName;
  ReportReaderChoices Reader;
  std::u16string NewErrorText;   // no reader for the file's kind
  std::u16string OpenErrorText;  // the file could not be opened
  void* Owner = nullptr;         // the window over which the missing-library warning shows
  ProgressEvent OnProgress;
  StopRequest StopRequested;
};

struct SingleReportResult {
  std::vector<std::u16string> Lines;
  // True while the lines are a message in the user's language (why there is no report),
  // false once they are the report.
  bool ShowsMessage = true;
};

// A stop requested once the file is open, or while the reader worked on it, leaves no
// report: a reader that gave up part-way would describe only part of the file.
SingleReportResult MakeSingleFileReport(const SingleReportSetup& setup);

// "00:00:01.50 (1.50 s)": hours, minutes, seconds and hundredths of the time taken, then
// the seconds and hundredths again.
std::u16string ElapsedTimeLine(std::chrono::nanoseconds elapsed);
