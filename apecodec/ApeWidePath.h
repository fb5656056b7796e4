#pragma once
// The library's wide paths (UTF-32 wchar_t) as the UTF-8 the file system spells them in.
#include <optional>
#include <string>

namespace apecodec {

// Empty optional for a null path or one holding a value that is no Unicode character.
std::optional<std::string> WidePathToUtf8(const wchar_t* path);

}  // namespace apecodec
