#pragma once
// The folder where a fuzz target writes its input and outputs: memory-backed when the
// system has it, one per process, removed at exit; and whole-file reads and writes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzzwork {

inline std::filesystem::path& FolderStorage() {
  static std::filesystem::path folder;
  return folder;
}

inline void RemoveFolder() {
  std::error_code ec;
  std::filesystem::remove_all(FolderStorage(), ec);
}

// Made at the first call with the target's name in it.
inline const std::filesystem::path& Folder(const std::string& target) {
  std::filesystem::path& folder = FolderStorage();
  if (folder.empty()) {
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    folder = base / ("korvalin_fuzz_" + target + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::atexit(RemoveFolder);
  }
  return folder;
}

inline bool WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool written = size == 0 || std::fwrite(data, 1, size, out) == size;
  return std::fclose(out) == 0 && written;
}

// Empty when the file is missing.
inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return bytes;
  uint8_t buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(in);
  return bytes;
}

}  // namespace fuzzwork
