/*
 * Passes paths to and from std::filesystem through their UTF-8 form.
 */
#include "platform/FilePaths.h"

#include "platform/Unicode.h"

std::filesystem::path ToFsPath(std::u16string_view path) { return std::filesystem::path(ToUtf8(path)); }

std::u16string FromFsPath(const std::filesystem::path& path) { return FromUtf8(path.native()); }
