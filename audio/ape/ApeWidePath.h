#pragma once
// The program's UTF-16 paths as the codec library's wide paths (one wchar_t per code point).
#include <string>
#include <string_view>

std::wstring ToApeWidePath(std::u16string_view path);
