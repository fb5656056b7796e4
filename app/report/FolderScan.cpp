/*
 * Finds the audio files below a folder, writes a text report beside each one and ends with a
 * summary file. RunFolderScan makes one ScanRun per call; Run gathers the paths, gives them to
 * ScanFile one by one and keeps the counts in result_. Messages pass through Line, which sends
 * them to the OnLine event and into the summary in the same order. A stop ends the file loop, but
 * the totals and the summary still follow.
 */
#include "app/report/FolderScan.h"

#include <memory>

#include "app/program/ScanFolderFiles.h"
#include "app/report/ReportFile.h"
#include "app/services/Clock.h"
#include "baselib/tags/TagError.h"
#include "baselib/text/TextLine.h"
#include "language/TheLanguage.h"
#include "platform/OutputDirectory.h"
#include "platform/Unicode.h"
#include "sheetwork/sheet/AudioExtensions.h"

namespace {

// Fixed English texts, shown as they stand unless a language gives them a translation.
constexpr char16_t kFolderUnreadableKey[] = u"Unable to read folder \"%s\".";
constexpr char16_t kReportUnwrittenKey[] = u"Unable to write report file \"%s\".";
constexpr char16_t kUnwrittenTotalKey[] = u"Total unwritten report(s) = %d";

std::u16string Message(std::u16string_view key, std::initializer_list<FormatArg> args) {
  // Without a language object the key itself serves as the format.
  if (TheLanguage) return TheLanguage->FormatMessageText(key, args);
  return FormatArgs(key, std::span<const FormatArg>(args.begin(), args.size()));
}

class ScanRun {
public:
  ScanRun(const FolderScanSetup& setup, const FolderScanEvents& events) : setup_(setup), events_(events) {}

  FolderScanResult Run();

private:
  bool StopRequested() const { return events_.StopRequested && events_.StopRequested(); }
  void Line(std::u16string line);
  // False when a stop interrupted the reader: the file then counts as not examined.
  bool ScanFile(const std::u16string& path, const OutputDirectory& root);

  // References only: the setup and events must outlive the run, which holds because RunFolderScan
  // finishes it within the call.
  const FolderScanSetup& setup_;
  const FolderScanEvents& events_;
  FolderScanResult result_;
};

void ScanRun::Line(std::u16string line) {
  // The event comes first, because the text is moved away into the summary afterwards.
  if (events_.OnLine) events_.OnLine(line);
  result_.SummaryLines.push_back(std::move(line));
}

bool ScanRun::ScanFile(const std::u16string& path, const OutputDirectory& root) {
  std::unique_ptr<Audio_Splitter> splitter = CreateReportReader(path, setup_.Reader);
  // A kind without a reader here (APE without its codec library) is passed over.
  if (!splitter) return true;
  splitter->OnProgress = events_.OnProgress;
  // The reader gets the same stop test as the loop, so a stop can also take effect inside a long
  // file.
  splitter->OnStopRequest = events_.StopRequested;

  bool opened = false;
  try {
    opened = splitter->Open(path);
  } catch (const TagError& error) {
    Line(FromUtf8(error.what()));
  }
  // An exception leaves `opened` false, so it joins the plain refusal here and the file counts as
  // one error either way. True is returned so that the scan goes on.
  if (!opened) {
    if (!splitter->OpenRefusal.empty()) Line(splitter->OpenRefusal);
    Line(Message(u"FileInfoRecurseOpen", {path}));
    ++result_.Errors;
    return true;
  }

  TextLine report;
  bool damaged = false;
  try {
    damaged = splitter->PrintInfo(&report, setup_.Reader.CheckErrors);
  } catch (const TagError& error) {
    // With a stop requested, the exception is not held against the file: no message, no error
    // count.
    if (StopRequested()) return false;
    Line(FromUtf8(error.what()));
    Line(Message(u"FileInfoRecurseInfo", {path}));
    ++result_.Errors;
    return true;
  }
  // Tested before writing, so that an interrupted reading leaves no partial report behind.
  if (StopRequested()) return false;

  // The suffix follows the full name, so a.flac and a.mp3 in one folder get separate reports,
  // a.flac.txt and a.mp3.txt.
  const std::u16string reportPath = path + u".txt";
  if (!WriteReportFile(root, reportPath, report.Lines, ReportKind::FileReport)) {
    Line(Message(kReportUnwrittenKey, {reportPath}));
    ++result_.Unwritten;
  }
  // Damage does not prevent the report. A damaged file whose report also fails to be written
  // counts in both Errors and Unwritten.
  if (damaged) {
    Line(Message(u"FileInfoRecurseInfo", {path}));
    ++result_.Errors;
  }
  return true;
}

FolderScanResult ScanRun::Run() {
  Clock& clock = GetClock();
  const auto started = clock.Steady();
  if (events_.OnProgress) events_.OnProgress(-1, -1);

  std::vector<std::u16string> files;
  std::vector<std::u16string> unreadable;
  ScanFolderFiles(ScanExtensionList(), setup_.Folder, &files, &unreadable);
  result_.Found = static_cast<int>(files.size());
  if (events_.OnFilesFound) events_.OnFilesFound(result_.Found);
  for (const std::u16string& folder : unreadable) Line(Message(kFolderUnreadableKey, {folder}));

  const OutputDirectory root(setup_.Folder);
  for (const std::u16string& path : files) {
    if (StopRequested()) break;
    // Done does not include this file yet, so the first call passes 0.
    if (events_.OnFileStart) events_.OnFileStart(result_.Done, result_.Found, path);
    if (!ScanFile(path, root)) break;
    ++result_.Done;
    if (events_.OnFileDone) events_.OnFileDone(result_.Done);
  }

  const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(clock.Steady() - started).count();
  Line(u"---");
  Line(Message(u"FileInfoRecurseTot", {result_.Done}));
  Line(Message(u"FileInfoRecurseErr", {result_.Errors}));
  if (result_.Unwritten > 0) Line(Message(kUnwrittenTotalKey, {result_.Unwritten}));
  // Hours, minutes, seconds, then the whole in seconds: 3725 gives 1, 2, 5 and 3725.
  Line(Message(u"FileInfoRecurseTime", {seconds / 3600, (seconds / 60) % 60, seconds % 60, seconds}));

  // The name is appended directly, so the folder must end with "/".
  result_.SummaryPath = setup_.Folder + std::u16string(SummaryFileName);
  // The lines are complete by now, so a failure here shows only in SummaryWritten.
  result_.SummaryWritten = WriteReportFile(root, result_.SummaryPath, result_.SummaryLines, ReportKind::Summary);
  return result_;
}

}  // namespace

std::u16string ScanExtensionList() {
  std::u16string list;
  // Drops the first character, the dot, because ScanFolderFiles compares the text after it.
  for (std::u16string_view extension : AudioExtensions) list += std::u16string(extension.substr(1)) + u"\n";
  return list;
}

FolderScanResult RunFolderScan(const FolderScanSetup& setup, const FolderScanEvents& events) {
  return ScanRun(setup, events).Run();
}
