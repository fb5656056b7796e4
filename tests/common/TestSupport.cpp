#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "platform/Unicode.h"

namespace testsupport {

namespace {

// True when every folder from the root down to `folder` lets other users pass through, as
// the checks that run as an ordinary user need.
bool OthersCanReach(const fs::path& folder) {
  for (fs::path at = folder;; at = at.parent_path()) {
    struct stat st {};
    if (stat(at.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH)) return false;
    if (at == at.parent_path()) return true;
  }
}

// The folder the test folders are made in: the build tree's tmp/. When the tests run as
// root from a tree an ordinary user cannot reach (one below /root), the checks that drop
// their privileges could not even find their folders, so a private folder in the
// system's temporary folder serves instead, removed when the tests end.
const fs::path& TempBase() {
  static const fs::path base = [] {
    const fs::path inTree = fs::absolute(fs::path(KORVALIN_BINARY_DIR) / "tmp");
    fs::create_directories(inTree);
    if (geteuid() != 0 || OthersCanReach(inTree)) return inTree;
    for (const fs::path& system : {fs::temp_directory_path(), fs::path("/tmp")}) {
      if (!OthersCanReach(system)) continue;
      std::string name = (system / "korvalin-tests-XXXXXX").string();
      if (!mkdtemp(name.data())) continue;
      chmod(name.c_str(), 0755);
      static std::string made = name;
      std::atexit([] { rmdir(made.c_str()); });
      return fs::path(name);
    }
    return inTree;
  }();
  return base;
}

}  // namespace

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  const fs::path& base = TempBase();
  for (;;) {
    path_ = base / ("t" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" + std::to_string(rd() % 100000));
    std::error_code ec;
    if (fs::create_directory(path_, ec)) break;
    // Only a name already taken is worth another try; an unwritable base never ends.
    if (ec && ec != std::errc::file_exists) throw fs::filesystem_error("test folder", path_, ec);
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // Make read-only test folders removable again.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::u16string TempDir::u16(const std::string& name) const { return FromUtf8((path_ / name).string()); }

CommandResult Run(const std::string& commandLine, bool mergeStderr) {
  CommandResult result;
  std::string line = commandLine + (mergeStderr ? " 2>&1" : "");
  FILE* pipe = popen(line.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 65536> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
  int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string FfmpegDecodeErrors(const std::vector<fs::path>& files) {
  if (files.empty()) return {};
  std::string command = "ffmpeg -v error -nostdin -xerror";
  for (const auto& file : files) command += " -i " + ShellQuote(file.string());
  // The decoded audio is timed by its sample count, so that only the decoding is judged:
  // ffmpeg's own times for a chained Ogg stream's later links (also of two encoder outputs
  // put one after the other) can run backwards at the link, which its muxer complains of.
  for (size_t i = 0; i < files.size(); ++i)
    command += " -map " + std::to_string(i) + ":a -af asetpts=N/SR/TB -f null -";
  const CommandResult result = Run(command, true);
  if (!result.output.empty()) return result.output;
  return result.exitCode == 0 ? std::string() : "exit " + std::to_string(result.exitCode);
}

bool HaveTool(const std::string& tool) {
  return Run("command -v " + ShellQuote(tool) + " >/dev/null 2>&1").exitCode == 0;
}

const std::string& MutagenPython() {
  static const std::string python = [] {
    for (const char* candidate : {"/usr/bin/python3", "python3"}) {
      if (Run(std::string(candidate) + " -c 'import mutagen' >/dev/null 2>&1").exitCode == 0) return std::string(candidate);
    }
    return std::string();
  }();
  return python;
}

std::string ShellQuote(const std::string& value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

namespace {

// The whole file in one read where its size is known (a decode of a minute is megabytes),
// else (a pipe, a file of the proc file system) as the stream gives it; empty when it cannot
// be read.
template <class Bytes>
Bytes ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  const std::streamoff size = in.tellg();
  if (size <= 0) {
    std::ifstream stream(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  }
  Bytes bytes(static_cast<size_t>(size), 0);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

}  // namespace

std::vector<uint8_t> ReadBytes(const fs::path& file) { return ReadWhole<std::vector<uint8_t>>(file); }

std::string ReadText(const fs::path& file) { return ReadWhole<std::string>(file); }

void WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

std::vector<uint8_t> HexBytes(const std::string& annotatedHex) {
  std::vector<uint8_t> bytes;
  int nibbles = 0, value = 0;
  bool comment = false;
  for (char c : annotatedHex) {
    if (comment) {
      if (c == '\n') comment = false;
      continue;
    }
    if (c == '#') { comment = true; continue; }
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) continue;
    value = value * 16 + digit;
    if (++nibbles == 2) {
      bytes.push_back(static_cast<uint8_t>(value));
      nibbles = value = 0;
    }
  }
  return bytes;
}

fs::path SharedFixtures() {
  fs::path dir = KORVALIN_SHARED_FIXTURES_DIR;
  std::error_code ec;
  return fs::is_directory(dir, ec) ? dir : fs::path();
}

std::vector<std::string> SharedFixtureNames(const std::string& extension) {
  std::vector<std::string> names;
  const fs::path shared = SharedFixtures();
  if (shared.empty()) return names;
  for (const auto& entry : fs::directory_iterator(shared)) {
    if (entry.path().extension() == extension) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string FixtureTestName(const std::string& fileName) {
  std::string name = fs::path(fileName).stem().string();
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

fs::path TestDataDir() { return KORVALIN_TEST_DATA_DIR; }
fs::path SourceDir() { return KORVALIN_SOURCE_DIR; }
fs::path BinaryDir() { return KORVALIN_BINARY_DIR; }

std::u16string U16(const std::string& utf8) { return FromUtf8(utf8); }
std::string U8(const std::u16string& text) { return ToUtf8(text); }

}  // namespace testsupport
