/*
 * Picks the reader from the path and passes on both file modes; CheckErrors is left to the caller.
 */
#include "app/report/ReportReader.h"

#include "audio/AudioSplitterFactory.h"

std::unique_ptr<Audio_Splitter> CreateReportReader(std::u16string_view path, const ReportReaderChoices& choices,
                                                   bool* libraryAvailable) {
  return CreateSplitter(path, choices.ReadMode, choices.WriteMode, libraryAvailable);
}
