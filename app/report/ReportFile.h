#pragma once
// The text files a folder scan writes: one report beside each audio file it opened and the
// summary in the scanned folder, as UTF-16 little-endian text with the byte-order mark and
// CR LF after every line. A file is written under a temporary name and moved into place
// when complete, never through a link, and it never replaces a file that is not one of
// ours of the same kind (a text file of the user's under that name is kept).
#include <string>
#include <string_view>
#include <vector>

class OutputDirectory;

enum class ReportKind {
  FileReport,  // the lines of a reader's report; they hold a section title
  Summary,     // the scan's lines; they hold the "---" line before the totals
};

// The file's bytes: FF FE, then each line and CR LF; a line break inside a line (CR, LF or
// CR LF) is written as CR LF as well.
std::string ReportFileBytes(const std::vector<std::u16string>& lines);

// Whether the bytes (a file's whole content) are one of our files of that kind.
bool IsReportOfOurs(std::string_view bytes, ReportKind kind);

// Writes the lines as `path` (a path inside the root's folder). False when the file could
// not be written or a file that is not ours of that kind holds the name; nothing changes
// then.
bool WriteReportFile(const OutputDirectory& root, const std::u16string& path, const std::vector<std::u16string>& lines,
                     ReportKind kind);
