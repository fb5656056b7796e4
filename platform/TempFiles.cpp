#include "platform/TempFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/Unicode.h"

namespace {

constexpr std::string_view PartPrefix = ".korvalin-part-";

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string RandomHex() {
  static std::atomic<uint64_t> counter{0};
  thread_local std::mt19937_64 random{std::random_device{}()};
  const uint64_t value = random() ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

std::u16string TempNameBeside(std::u16string_view finalPath) {
  const std::string folder = FolderOf(ToUtf8(finalPath));
  for (int attempt = 0; attempt < 100; ++attempt) {
    // A short name of its own, so a long final name cannot push it past the name limit.
    const std::string candidate = folder + ".korvalin-" + RandomHex() + ".tmp";
    struct stat info {};
    if (lstat(candidate.c_str(), &info) != 0 && errno == ENOENT) return FromUtf8(candidate);
  }
  return {};
}

std::string PartFileName() { return std::string(PartPrefix) + RandomHex() + ".tmp"; }

bool IsPartFileName(std::string_view name) {
  return name.size() == PartPrefix.size() + 16 + 4 && name.substr(0, PartPrefix.size()) == PartPrefix &&
         name.substr(name.size() - 4) == ".tmp";
}

bool RenameFile(std::u16string_view from, std::u16string_view to) {
  return std::rename(ToUtf8(from).c_str(), ToUtf8(to).c_str()) == 0;
}

bool RemoveFile(std::u16string_view path) { return unlink(ToUtf8(path).c_str()) == 0; }
