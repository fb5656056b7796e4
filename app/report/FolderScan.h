#pragma once
// The work of the folder scan: every audio file below the folder gets the reader's report
// beside it ("<file>.txt"), and the lines the scan shows (files that could not be opened or
// hold errors, folders that could not be read, reports that could not be written, the
// totals) are written as the summary in the folder.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/report/ReportReader.h"
#include "audio/Audio_Events.h"

inline constexpr std::u16string_view SummaryFileName = u"Korvalin_Recursive_Scan_Report.txt";

struct FolderScanSetup {
  std::u16string Folder;  // ends with "/"
  ReportReaderChoices Reader;
};

// What the scan tells as it goes; every event is optional. All are called on the thread
// that runs the scan.
struct FolderScanEvents {
  std::function<void(int found)> OnFilesFound;
  // Before each file: the files done so far, the number found and the file's path.
  std::function<void(int done, int found, const std::u16string& path)> OnFileStart;
  std::function<void(int done)> OnFileDone;
  // A line for the window, in the order of the summary.
  std::function<void(const std::u16string& line)> OnLine;
  ProgressEvent OnProgress;
  StopRequest StopRequested;  // tested before each file
};

struct FolderScanResult {
  int Found = 0;      // audio files below the folder
  int Done = 0;       // files examined (all of them unless stopped)
  int Errors = 0;     // files that could not be opened or hold errors
  int Unwritten = 0;  // reports that could not be written
  std::u16string SummaryPath;
  bool SummaryWritten = false;
  std::vector<std::u16string> SummaryLines;
};

// The texts go through the current language's messages (the key itself without one). A
// stop ends the loop before the next file, or drops the file whose reader it interrupted;
// the totals and the summary follow in either case.
FolderScanResult RunFolderScan(const FolderScanSetup& setup, const FolderScanEvents& events);

// The folder scan's extension list: one extension a line, without its dot, in the order of
// the program's audio extensions.
std::u16string ScanExtensionList();
