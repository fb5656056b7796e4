#pragma once
// Values of freedesktop desktop entries: the escapes of string values and the quoting
// of the Exec key's arguments.
#include <string>
#include <string_view>

// Backslash, line feed, tab and carriage return as "\\", "\n", "\t", "\r"; a space at
// either end as "\s", so that readers which trim values keep it.
std::string EscapeDesktopString(std::string_view value);
// The reverse; an unknown escape keeps its character, a lone final backslash stays.
std::string UnescapeDesktopString(std::string_view value);

// One Exec argument as the quoting rules ask: between double quotes, with '"', '`',
// '$' and '\' behind a backslash and '%' doubled. The result still gets the string
// escapes when written (EscapeDesktopString), which doubles those backslashes.
std::string QuoteExecArgument(std::string_view argument);
