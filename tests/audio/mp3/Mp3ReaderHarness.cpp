/*
 * Puts test bytes on disk, opens an MP3 reader on them and turns its report into one UTF-8 string.
 */
#include "tests/audio/mp3/Mp3ReaderHarness.h"

#include "baselib/text/TextLine.h"
#include "platform/FilePaths.h"
#include "platform/Unicode.h"
#include "tests/common/TestSupport.h"

namespace mp3test {

std::unique_ptr<MP3_Reader> OpenMp3(const std::filesystem::path& file, bool scan, FileIOMode mode) {
  auto reader = std::make_unique<MP3_Reader>(mode, MP3_Reader::BufferSize);
  // A failed open skips the scan but still hands back the reader, so callers look at IsOpen before
  // using it.
  if (reader->Open(FromFsPath(file)) && scan) reader->Scan(false);
  return reader;
}

std::unique_ptr<MP3_Reader> OpenBytes(const std::filesystem::path& folder, const std::vector<uint8_t>& bytes,
                                      const std::string& name, bool scan) {
  testsupport::WriteBytes(folder / name, bytes);
  return OpenMp3(folder / name, scan);
}

std::string ReportText(MP3_Reader& reader, bool checkErrors) {
  TextLine out;
  reader.PrintInfo(&out, checkErrors);
  std::string text;
  // The last line gets its line break too; a report without lines gives an empty string.
  for (const std::u16string& line : out.Lines) text += ToUtf8(line) + "\n";
  return text;
}

}  // namespace mp3test
