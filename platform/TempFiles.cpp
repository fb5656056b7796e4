/*
 * Builds and recognises the temporary names and does the plain rename and unlink on them. The
 * three kinds of name share one shape, a prefix, 16 hexadecimal digits and a suffix, so a single
 * generator and a single checker serve them all. TempNameBeside looks at the disk for a free name,
 * while the part and staging names are made without looking. Paths arrive as UTF-16 and are turned
 * into UTF-8 for the system calls.
 */
#include "platform/TempFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/Unicode.h"

namespace {

constexpr std::string_view TempPrefix = ".korvalin-";
// This and the next prefix begin with TempPrefix, yet IsTempNameBeside refuses such names by
// length: 10 + 16 + 4 = 30 characters against 15 + 16 + 4 = 35.
constexpr std::string_view PartPrefix = ".korvalin-part-";
constexpr std::string_view StagingPrefix = ".korvalin-make-";
constexpr std::string_view TempSuffix = ".tmp";
constexpr size_t RandomDigits = 16;

// Keeps the slash, so a name can be appended directly: "a/b.wav" gives "a/", and "b.wav" gives an
// empty string, which means the current folder.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string RandomHex() {
  static std::atomic<uint64_t> counter{0};
  // Each thread has its own generator, so no lock is needed; the shared atomic counter is mixed in
  // as well.
  thread_local std::mt19937_64 random{std::random_device{}()};
  // The process id too: a forked child starts with its parent's generator.
  const uint64_t value =
      random() ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^ (static_cast<uint64_t>(getpid()) << 40);
  // 16 digits and the closing zero; the zero padding keeps the length that IsRandomName demands.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// prefix, RandomDigits hexadecimal digits, TempSuffix.
bool IsRandomName(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + RandomDigits + TempSuffix.size() || name.substr(0, prefix.size()) != prefix ||
      name.substr(name.size() - TempSuffix.size()) != TempSuffix)
    return false;
  const std::string_view digits = name.substr(prefix.size(), RandomDigits);
  return digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

std::u16string TempNameBeside(std::u16string_view finalPath) {
  const std::string folder = FolderOf(ToUtf8(finalPath));
  for (int attempt = 0; attempt < 100; ++attempt) {
    // A short name of its own, so a long final name cannot push it past the name limit.
    const std::string candidate = folder + std::string(TempPrefix) + RandomHex() + std::string(TempSuffix);
    struct stat info {};
    // Only ENOENT proves the name free; another error, such as a folder that may not be searched,
    // uses up an attempt. lstat also sees a dangling link as taken.
    if (lstat(candidate.c_str(), &info) != 0 && errno == ENOENT) return FromUtf8(candidate);
  }
  return {};
}

bool IsTempNameBeside(std::string_view name) { return IsRandomName(name, TempPrefix); }

std::string PartFileName() { return std::string(PartPrefix) + RandomHex() + std::string(TempSuffix); }

bool IsPartFileName(std::string_view name) { return IsRandomName(name, PartPrefix); }

std::string PartStagingName() { return std::string(StagingPrefix) + RandomHex() + std::string(TempSuffix); }

bool IsPartStagingName(std::string_view name) { return IsRandomName(name, StagingPrefix); }

bool HasTempNamePrefix(std::u16string_view name) {
  if (name.size() < TempPrefix.size()) return false;
  for (size_t i = 0; i < TempPrefix.size(); ++i) {
    // Folding A to Z is enough, since the prefix is plain ASCII.
    const char16_t c = name[i] >= u'A' && name[i] <= u'Z' ? static_cast<char16_t>(name[i] - u'A' + u'a') : name[i];
    if (c != static_cast<char16_t>(TempPrefix[i])) return false;
  }
  return true;
}

bool RenameFile(std::u16string_view from, std::u16string_view to) {
  return std::rename(ToUtf8(from).c_str(), ToUtf8(to).c_str()) == 0;
}

bool RemoveFile(std::u16string_view path) { return unlink(ToUtf8(path).c_str()) == 0; }
