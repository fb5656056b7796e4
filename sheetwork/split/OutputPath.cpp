#include "sheetwork/split/OutputPath.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "baselib/StringHelpers.h"
#include "platform/FilePaths.h"
#include "platform/TempFiles.h"

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// Control characters, and the controls that reorder text, which can make a name look like
// another (U+202E before "gnp.exe" shows it as "exe.png").
bool IsUnsafeNameChar(char16_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The longest name a Linux file system takes, in bytes of UTF-8; a file's name keeps room
// for the " (n)" that a taken name gets.
constexpr size_t NameLimit = 255;
constexpr size_t NumberRoom = 16;

size_t Utf8Bytes(char16_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : (c >= 0xD800 && c <= 0xDFFF) ? 2 : 3; }

size_t Utf8Size(std::u16string_view text) {
  size_t size = 0;
  for (char16_t c : text) size += Utf8Bytes(c);  // a surrogate pair: 2 + 2 = its 4 bytes
  return size;
}

// Cut at the end, a whole character at a time, until the text fits in `limit` bytes.
void CutToBytes(std::u16string& text, size_t limit) {
  size_t size = Utf8Size(text);
  while (!text.empty() && size > limit) {
    size_t cut = 1;
    if (text.size() >= 2 && text.back() >= 0xDC00 && text.back() <= 0xDFFF && text[text.size() - 2] >= 0xD800 &&
        text[text.size() - 2] <= 0xDBFF)
      cut = 2;
    for (size_t i = 0; i < cut; ++i) {
      size -= Utf8Bytes(text.back());
      text.pop_back();
    }
  }
}

// A file name (stem + extension) that fits, shortened before its extension.
std::u16string FittingFileName(std::u16string stem, std::u16string_view extension) {
  const size_t limit = NameLimit - NumberRoom;
  const size_t extensionSize = Utf8Size(extension);
  if (extensionSize >= limit) {
    std::u16string whole = stem + std::u16string(extension);
    CutToBytes(whole, limit);
    return whole;
  }
  CutToBytes(stem, limit - extensionSize);
  return stem + std::u16string(extension);
}

std::vector<std::u16string> Components(std::u16string_view name) {
  std::vector<std::u16string> parts(1);
  for (char16_t c : name) {
    if (IsSeparator(c)) {
      parts.emplace_back();
    } else {
      parts.back() += IsUnsafeNameChar(c) ? u'-' : c;
    }
  }
  // A split takes names of that form for its own temporary files and removes the ones a
  // killed split left; a sheet's text must never spell one.
  for (std::u16string& part : parts)
    if (HasTempNamePrefix(part)) part.insert(part.begin(), u'_');
  return parts;
}

bool IsPlaceholderComponent(const std::u16string& part) { return part.empty() || part == u"." || part == u".."; }

bool IsDirectory(std::u16string_view path) {
  std::error_code error;
  return fs::is_directory(ToFsPath(path), error);
}

}  // namespace

std::optional<std::u16string> OutputPathInside(std::u16string_view folder, std::u16string_view name,
                                               std::u16string_view extension, std::u16string_view fallback) {
  if (folder.empty()) return std::nullopt;
  std::vector<std::u16string> parts = Components(name);
  std::u16string file = parts.back();
  parts.pop_back();
  if (IsPlaceholderComponent(file)) file = fallback;

  std::u16string path = WithTrailingSeparator(folder);
  for (std::u16string part : parts) {
    CutToBytes(part, NameLimit);
    if (!IsPlaceholderComponent(part)) path += part + u'/';
  }
  // A name without an extension of its own here (a numbered one) may hold one.
  if (extension.empty()) {
    const size_t dot = file.rfind(u'.');
    const bool hasExtension = dot != std::u16string::npos && dot > 0;
    path += FittingFileName(hasExtension ? file.substr(0, dot) : file,
                            hasExtension ? std::u16string_view(file).substr(dot) : std::u16string_view());
  } else {
    path += FittingFileName(file, extension);
  }

  // Whatever the components were, the result must lie below the folder.
  const fs::path base = ToFsPath(folder).lexically_normal();
  const fs::path result = ToFsPath(path).lexically_normal();
  const fs::path inside = result.lexically_relative(base);
  if (inside.empty() || *inside.begin() == ".." || *inside.begin() == "." || file.empty()) return std::nullopt;
  return path;
}

std::u16string RelativeOutputPath(std::u16string_view target, std::u16string_view base) {
  const fs::path relative = ToFsPath(target).lexically_normal().lexically_relative(ToFsPath(base).lexically_normal());
  return relative.empty() ? std::u16string(target) : FromFsPath(relative);
}

std::u16string FolderOf(std::u16string_view path) {
  const size_t slash = path.rfind(u'/');
  return slash == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, slash + 1));
}

std::u16string WithTrailingSeparator(std::u16string_view folder) {
  std::u16string out(folder);
  if (!out.empty() && !IsSeparator(out.back())) out += u'/';
  return out;
}

std::u16string ExistingOutputFolder(std::u16string_view last, std::u16string_view sheetFolder) {
  std::u16string folder(last);
  while (!folder.empty() && !IsDirectory(folder)) {
    while (!folder.empty() && folder.back() == u'/') folder.pop_back();
    const size_t slash = folder.rfind(u'/');
    folder.resize(slash == std::u16string::npos ? 0 : slash);
  }
  // The root alone is no place for a split's files.
  const bool onlyRoot = folder.find_first_not_of(u'/') == std::u16string::npos;
  return onlyRoot ? WithTrailingSeparator(sheetFolder) : WithTrailingSeparator(folder);
}

std::u16string FixedOutputFolder(std::u16string_view value, std::u16string_view sheetFolder) {
  std::u16string folder(value);
  TrimBlanks(folder);
  return folder.empty() ? WithTrailingSeparator(sheetFolder) : WithTrailingSeparator(folder);
}

bool CreateFolders(std::u16string_view folder) {
  if (folder.empty()) return true;
  std::error_code error;
  fs::create_directories(ToFsPath(folder), error);
  return IsDirectory(folder);
}
