#pragma once
// What the two report tasks read every file with: the configured byte-file modes and
// whether each file is checked for errors, taken when the task starts.
#include <cstdint>
#include <memory>
#include <string_view>

#include "audio/Audio_Splitter.h"

struct ReportReaderChoices {
  bool CheckErrors = true;
  uint8_t ReadMode = 4;  // FileIOMode values
  uint8_t WriteMode = 4;
};

// The reader of the file's kind through the splitter table; null for a kind without one.
// libraryAvailable (when given) is false only for APE while its codec library is missing.
std::unique_ptr<Audio_Splitter> CreateReportReader(std::u16string_view path, const ReportReaderChoices& choices,
                                                   bool* libraryAvailable = nullptr);
