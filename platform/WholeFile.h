#pragma once
// Reading and replacing small files whole (language files, flags). A replacement is
// written to a temporary file beside the target and renamed over it, so a failure at any
// point leaves the old file as it was.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

enum class WholeFileRead { Ok, Missing, TooLarge, Failed };

// Reads at most maxBytes; a larger file is TooLarge and `bytes` stays empty.
WholeFileRead ReadWholeFile(const std::filesystem::path& path, size_t maxBytes, std::string& bytes);

// Creates or replaces `path` with exactly `bytes`. An existing file keeps its permission
// bits; a new one gets the usual mode for new files. False on any failure, with no
// temporary file left behind.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Creates `path` with exactly `bytes`, never replacing a file of that name: the file
// appears whole under its name or not at all. False on any failure (also when the name is
// taken), with nothing left behind.
bool CreateFileWhole(const std::filesystem::path& path, std::string_view bytes);

// The longest file name (in bytes) that the two writers above always take: their temporary
// name beside the target holds the name and up to 30 bytes more, within the usual limit of
// 255, so a longer name may fail (before anything is made).
inline constexpr size_t MaxWholeFileNameBytes = 255 - 30;
