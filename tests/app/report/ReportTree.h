#pragma once
// Audio files for the report tests, made at test time with sox, flac and lame: a good
// WAVE, FLAC and MP3 file of one second, damaged copies and files that are not audio.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/TestSupport.h"

// Skips the test unless the tools that make the sources exist.
#define REQUIRE_AUDIO_TOOLS() \
  do {                        \
    REQUIRE_TOOL("sox");      \
    REQUIRE_TOOL("flac");     \
    REQUIRE_TOOL("lame");     \
  } while (0)

namespace testsupport {

// Makes good.wav, good.flac and good.mp3 in `folder`; false when a tool failed.
bool MakeGoodSources(const std::filesystem::path& folder);

// Copies of the good sources made unusable in two ways, into `folder`:
// damaged.wav (cut in half: its data chunk is longer than the file), damaged.flac (one
// byte of audio changed: only a full check finds it), damaged.mp3 (cut in the middle of a
// frame); bad.wav, bad.flac and bad.mp3 (text, no audio at all).
void MakeDamagedCopies(const std::filesystem::path& sources, const std::filesystem::path& folder);

// The report a reader gives of the file, as the program's own lines; empty when the
// file has no reader or cannot be opened.
std::vector<std::u16string> ReaderReport(const std::filesystem::path& file, bool checkErrors);
// Why the reader refused the file; empty when it opened or had no reason.
std::u16string ReaderRefusal(const std::filesystem::path& file);
// Whether the reader finds the file damaged.
bool ReaderFindsDamage(const std::filesystem::path& file, bool checkErrors);

// A UTF-16LE text file decoded by iconv; the byte-order mark and CR LF ends checked by
// the caller from the bytes.
std::string DecodeUtf16(const std::filesystem::path& file);

}  // namespace testsupport
