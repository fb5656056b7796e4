#pragma once
// Conversions between the program's UTF-16 path text and the file system's UTF-8 names.
#include <filesystem>
#include <string>
#include <string_view>

std::filesystem::path ToFsPath(std::u16string_view path);
std::u16string FromFsPath(const std::filesystem::path& path);
