// Reads the input as a text file in every forced encoding and with detection, with a
// small and a large line limit, and as a log file; then writes the text it read in a
// Unicode encoding and checks that it reads back the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "baselib/text/CTextFileReader.h"
#include "baselib/text/CTextFileWriter.h"
#include "baselib/text/TextLineLog.h"
#include "platform/FilePaths.h"

namespace {

std::filesystem::path TempPath(const char* name) {
  return std::filesystem::temp_directory_path() / ("korvalin_fuzz_textreader_" + std::to_string(getpid()) + name);
}

const std::filesystem::path& InputPath() {
  static const std::filesystem::path path = TempPath(".in");
  return path;
}

const std::filesystem::path& OutputPath() {
  static const std::filesystem::path path = TempPath(".out");
  return path;
}

void RemoveFiles() {
  std::error_code ec;
  std::filesystem::remove(InputPath(), ec);
  std::filesystem::remove(OutputPath(), ec);
}

std::u16string ReadAll(const std::u16string& path, TextEncoding forced) {
  CTextFileReader reader;
  if (!reader.Open(path, 1252, forced)) __builtin_trap();
  std::u16string all, line;
  while (reader.ReadLine(line)) all += line;
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = std::atexit(RemoveFiles) == 0;
  (void)registered;
  std::FILE* out = std::fopen(InputPath().c_str(), "wb");
  if (!out) return 0;
  if (size) std::fwrite(data, 1, size, out);
  std::fclose(out);
  const std::u16string path = FromFsPath(InputPath());

  // The first byte picks a short line limit, so pieces and pairs split across calls are met.
  const int shortMax = size ? 1 + data[0] % 17 : 2;
  for (int forced = TE_Detect; forced <= TE_Utf32BE; ++forced) {
    // The code page matters only for ANSI, which detection may choose.
    const bool ansi = forced == TE_Detect || forced == TE_Ansi;
    for (int codePage : {1252, 932}) {
      if (codePage == 932 && !ansi) continue;
      for (int max : {shortMax, 65536}) {
        // Tiny pieces of a large input only cost time.
        if (max == shortMax && size > 4096) continue;
        CTextFileReader reader;
        if (!reader.Open(path, codePage, static_cast<TextEncoding>(forced))) __builtin_trap();
        std::u16string line;
        size_t total = 0;
        while (reader.ReadLine(line, max)) {
          if (line.size() > static_cast<size_t>(max - 1)) __builtin_trap();
          total += line.size();
        }
        // Every unit comes from at least one byte... except a pair from 4 UTF-8 or UTF-32 bytes.
        if (total > size) __builtin_trap();
      }
    }
  }

  TextLineLog log;
  log.LoadFromFile(path, 1252, TE_Detect);

  // The text read holds no CR and no NUL, and every line ends with one LF: whatever the
  // writer makes of it in a Unicode encoding reads back unchanged.
  const std::u16string text = ReadAll(path, TE_Detect);
  const auto encoding = static_cast<TextEncoding>(TE_Utf8 + (size ? data[size - 1] % 5 : 0));
  const std::u16string outPath = FromFsPath(OutputPath());
  CTextFileWriter writer;
  if (!writer.Open(outPath, 0, encoding, NL_LF)) __builtin_trap();
  for (size_t i = 0; i < text.size(); i += 5) writer.Write(std::u16string_view(text).substr(i, 5));
  if (!writer.Close()) __builtin_trap();
  if (ReadAll(outPath, TE_Detect) != text) __builtin_trap();
  return 0;
}
