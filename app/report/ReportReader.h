#pragma once
// What the two report tasks read every file with: the configured byte-file modes and
// whether each file is checked for errors, taken when the task starts.
#include <memory>
#include <string_view>

#include "audio/Audio_Splitter.h"
#include "baselib/files/CBinFile.h"

struct ReportReaderChoices {
  bool CheckErrors = true;
  FileIOMode ReadMode = FileIO_PosixBuffered;
  FileIOMode WriteMode = FileIO_PosixBuffered;
};

// The reader of the file's kind through the splitter table; null for a kind without one.
// libraryAvailable (when given) is false only for APE while its codec library is missing.
std::unique_ptr<Audio_Splitter> CreateReportReader(std::u16string_view path, const ReportReaderChoices& choices,
                                                   bool* libraryAvailable = nullptr);
