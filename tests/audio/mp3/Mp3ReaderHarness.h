#pragma once
// Opening a file with the MP3 reader in a test.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/mp3/MP3_Reader.h"

namespace mp3test {

// A reader on the file, opened (check IsOpen) and, when asked, scanned.
std::unique_ptr<MP3_Reader> OpenMp3(const std::filesystem::path& file, bool scan = true,
                                    FileIOMode mode = FileIO_PosixBuffered);
// Writes bytes to folder/name and opens them.
std::unique_ptr<MP3_Reader> OpenBytes(const std::filesystem::path& folder, const std::vector<uint8_t>& bytes,
                                      const std::string& name = "t.mp3", bool scan = true);
// The report's lines joined with "\n".
std::string ReportText(MP3_Reader& reader, bool checkErrors);

}  // namespace mp3test
