/*
 * Opens a WMA reader on a file and scans it when asked, but only if the open succeeded.
 */
#include "tests/audio/wma/WmaSplitHarness.h"

#include "platform/FilePaths.h"

namespace wmatest {

std::unique_ptr<WMA_Reader> OpenWma(const std::filesystem::path& file, bool scan) {
  auto reader = std::make_unique<WMA_Reader>(FileIO_PosixBuffered, WMA_Reader::BufferSize);
  if (reader->Open(FromFsPath(file)) && scan) reader->Scan(true);
  return reader;
}

}  // namespace wmatest
