#pragma once
// Helpers of the tag tests: readers and writers over temporary files, renderings as
// bytes, report text, and the Python that has mutagen.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "baselib/files/CBinFile.h"
#include "baselib/tags/Base_Container.h"
#include "baselib/tags/Base_Tags.h"

namespace tagtest {

namespace fs = std::filesystem;

std::unique_ptr<CBinFileReader> OpenReader(const fs::path& file, FileIOMode mode = FileIO_PosixBuffered);
// Writes bytes to a file in folder and opens a reader on it.
std::unique_ptr<CBinFileReader> ReaderOver(const fs::path& folder, const std::vector<uint8_t>& bytes,
                                           const std::string& name = "tag.bin");

// The rendering of a container (rendered now when it is not prepared).
std::vector<uint8_t> Rendered(Base_Container& tag);
// Writes the rendering with WritePrepared into a new file; false when that failed.
bool WriteTagFile(Base_Tags& tag, const fs::path& file);

// The report rows, one per line, in UTF-8.
std::string Report(const Base_Container& tag);

// The command that runs a Python with mutagen; empty when there is none.
const std::string& MutagenPython();
// Runs a Python script (given as text) with mutagen and the arguments; its output.
std::string RunMutagen(const std::string& script, const std::vector<std::string>& args);

// Encodes a short silent MP3 with lame and the given options into folder/name; the path,
// or empty when sox or lame failed.
fs::path MakeMp3(const fs::path& folder, const std::string& name, const std::string& lameOptions);

std::vector<uint8_t> Ascii(const std::string& text);
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts);

}  // namespace tagtest

// Skips the test unless a Python with mutagen is there.
#define REQUIRE_MUTAGEN()                                                \
  do {                                                                   \
    if (::tagtest::MutagenPython().empty()) GTEST_SKIP() << "mutagen missing"; \
  } while (0)
