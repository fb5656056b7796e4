#pragma once
// The user's custom genres file, "Custom_Genres.txt" in the per-user data folder: one
// genre a line, "#" starts a comment. Read in the encoding its byte-order mark names, else
// as ANSI text in the system's code page; written as UTF-16 little-endian with the mark
// and CR LF line ends.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The number a custom genre carries in the genre lists: no standard genre has it.
inline constexpr int CustomGenreNumber = 255;

// The file's path; empty when there is no per-user data folder.
std::u16string CustomGenresPath();

// The genre of one line: trimmed, cut at the first "#", trimmed again; nothing when that
// leaves nothing.
std::optional<std::u16string> ParseGenreLine(std::u16string_view line);

// Appends the file's genres to `list` in file order (duplicates kept); false when the
// list is missing or the file cannot be read, `list` then holding what came before.
bool LoadGenreFile(const std::u16string& path, std::vector<std::u16string>* list);

// Writes the genres through a temporary file that replaces the old one only when every
// byte is written, creating the data folder when it is missing; false, the old file as it
// was, on any failure (a read-only file among them).
bool SaveGenreFile(const std::u16string& path, const std::vector<std::u16string>& genres);
