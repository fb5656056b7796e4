// Build-time tool: turns the reviewable sources of the built-in English language file
// (UTF-8 text, LF line ends) and of its flag (a pixel map) into the exact bytes the
// program writes — UTF-16LE with the mark FF FE and CR LF line ends, no line end after
// the last line; a 16 x 10, 8-bit Windows bitmap — and emits them as a C++ source.
// Any deviation from the expected structure stops the build with the file and line.
//
// Usage: MakeEnglishData English.ini.txt EnglishFlag.txt output.cpp
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "language/LanguageFileHeader.h"
#include "platform/Unicode.h"

namespace {

// BuildIni demands these headers in exactly this order and spelling. Index 0 matters too: it is
// the section whose values are kept for the checks at the end.
constexpr std::array<const char*, 13> kSections = {
    "General",      "Shared",       "TrayIcon",      "MainForm",      "ConfigForm",    "MaskInputForm",  "FileInfoForm",
    "GenreForm",    "EditDiskForm", "EditTrackForm", "LogWindowForm", "OpenSaveDialog", "Messages"};
// The key check refuses a name of 21 characters or more, so the longest key has 20 and is still
// followed by one blank.
constexpr size_t kKeyColumn = 21;  // the key padded with blanks (or tabs) to this width, then "= "
constexpr int kFlagWidth = 16;
constexpr int kFlagHeight = 10;

// Thrown by Fail and caught in main, which prints the text; the functions in between need no error
// results.
struct Failure {
  std::string text;
};

[[noreturn]] void Fail(const std::string& file, size_t line, const std::string& what) {
  throw Failure{file + (line ? ":" + std::to_string(line) : std::string()) + ": " + what};
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps the bytes as they are. In text mode Windows would turn CR LF into LF and the
  // CR check in TextLines could not see it.
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path, 0, "cannot be read");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lines of a UTF-8 text with LF line ends that ends in exactly one LF.
std::vector<std::string> TextLines(const std::string& path, const std::string& text) {
  // Text that does not come back byte for byte from a trip through UTF-16 is refused.
  if (ToUtf8(FromUtf8(text)) != text) Fail(path, 0, "is not valid UTF-8");
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) Fail(path, 1, "must not start with a byte-order mark");
  // The empty test must come first, as back() needs a character. The final LF also matters to the
  // loop below, which stores a line when it meets its LF: text after the last one would be lost.
  if (text.empty() || text.back() != '\n') Fail(path, 0, "must end with one line end");
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
      continue;
    }
    // Finished lines are already in the vector, so its size plus one is the number of the line
    // being read.
    if (c == '\r') Fail(path, lines.size() + 1, "has a CR: use LF line ends");
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and letters
    // outside ASCII would count as control characters.
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') Fail(path, lines.size() + 1, "has a control character");
    line += c;
  }
  return lines;
}

std::string Lower(std::string text) {
  // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Checks one key line; returns the key and stores its value without quotes.
std::string CheckKeyLine(const std::string& path, size_t number, const std::string& line, std::string& value) {
  // A line is laid out by column: for Language, k becomes 8, columns 8 to 20 are padding, "= "
  // stands at 21 and the value begins at 23.
  size_t k = 0;
  while (k < line.size() && (std::isalnum(static_cast<unsigned char>(line[k])) || line[k] == '_')) ++k;
  if (k == 0) Fail(path, number, "expected a key line, section header or empty line");
  const std::string key = line.substr(0, k);
  if (k >= kKeyColumn) Fail(path, number, "key " + key + " is longer than the key column");
  // The loop also refuses a line that ends early, so the line has at least 21 characters
  // afterwards and the compare below cannot start beyond its end.
  for (size_t i = k; i < kKeyColumn; ++i) {
    if (i >= line.size() || (line[i] != ' ' && line[i] != '\t')) {
      Fail(path, number, "key " + key + " must be padded with blanks to " + std::to_string(kKeyColumn) + " characters");
    }
  }
  if (line.compare(kKeyColumn, 2, "= ") != 0) Fail(path, number, "expected \"= \" after the key column");
  std::string raw = line.substr(kKeyColumn + 2);
  // BiDiMode is the one key whose value stands without quotes, so it is handled before the quote
  // check and allows no blank after the digit.
  if (key == "BiDiMode") {
    if (raw.size() != 1 || raw[0] < '0' || raw[0] > '3') Fail(path, number, "BiDiMode must be one digit 0..3");
    value = raw;
    return key;
  }
  if (!raw.empty() && raw.back() == ' ') raw.pop_back();  // one blank after the quote is allowed
  // The length test keeps a single quote character from passing as both the opening and the
  // closing one.
  if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') {
    Fail(path, number, "the value of " + key + " must stand in double quotes");
  }
  // Quotes inside the value are kept: "a "b" c" gives a "b" c.
  value = raw.substr(1, raw.size() - 2);
  return key;
}

// Checks the structure first, walking the lines once with the index at, and then encodes the same
// lines unchanged. The parsed keys and values serve the checks alone and do not shape the output.
std::string BuildIni(const std::string& path) {
  const std::vector<std::string> lines = TextLines(path, ReadFile(path));
  if (lines.size() < LanguageFileHeader.size()) Fail(path, 0, "is shorter than the comment header");
  for (size_t i = 0; i < LanguageFileHeader.size(); ++i) {
    if (FromUtf8(lines[i]) != LanguageFileHeader[i]) Fail(path, i + 1, "differs from the language-file header");
  }

  // Holds the values of the General section under their exact spelling, for the two checks after
  // the loop.
  std::map<std::string, std::string> general;
  size_t at = LanguageFileHeader.size();
  for (size_t s = 0; s < kSections.size(); ++s) {
    const std::string header = std::string("[") + kSections[s] + "]";
    if (at >= lines.size() || lines[at] != header) Fail(path, at + 1, "expected " + header);
    ++at;
    std::set<std::string> keys;
    // An empty line ends a section; the code after the loop decides whether one may stand there.
    while (at < lines.size() && !lines[at].empty()) {
      std::string value;
      const std::string key = CheckKeyLine(path, at + 1, lines[at], value);
      // Keys are compared in lower case, so Title and title in one section are duplicates. The
      // same key may appear in different sections.
      if (!keys.insert(Lower(key)).second) Fail(path, at + 1, "key " + key + " appears twice in " + header);
      if (s == 0) general[key] = value;
      ++at;
    }
    if (keys.empty()) Fail(path, at + 1, header + " holds no key");
    const bool last = s + 1 == kSections.size();
    // The key loop stops at an empty line, so even one empty line after the last section is caught
    // here.
    if (last && at != lines.size()) Fail(path, at + 1, "nothing may follow the last section");
    if (!last) {
      // Here at equals the number of lines, which is also the number of the last line counted from
      // 1.
      if (at >= lines.size()) Fail(path, at, "the file ends before " + std::string(kSections[s + 1]));
      ++at;  // the one empty line between sections
    }
  }
  // operator[] creates an empty string for a missing key, so a missing Language or DefaultFont
  // fails like a wrong or empty one.
  if (general["Language"] != "English / American") Fail(path, 0, "General/Language must be \"English / American\"");
  if (general["DefaultFont"].empty()) Fail(path, 0, "General/DefaultFont must not be empty");

  std::u16string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The line end goes in front of each line but the first, which leaves none after the last.
    if (i) text += u"\r\n";
    text += FromUtf8(lines[i]);
  }
  std::string bytes = "\xFF\xFE";
  // The low byte goes first: A, 0x0041, becomes 41 00. A character beyond 16 bits is already two
  // units here and passes through as both.
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

// Appends the lowest size bytes of value, lowest first: 1078 is 0x436, so with size 4 it becomes
// 36 04 00 00.
void PutLE(std::string& out, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A colour's place among the colour lines becomes its palette index, and a row is a string of
// colour letters that is turned into those indexes at the end. Rows are checked as they are read,
// so their colours must be defined above them.
std::string BuildFlag(const std::string& path) {
  const std::vector<std::string> lines = TextLines(path, ReadFile(path));
  std::map<char, int> index;
  std::vector<uint32_t> palette;  // 0xRRGGBB
  std::vector<std::string> rows;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // A line starting with # is a comment, so # cannot be the letter of a leftmost pixel.
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("colour ", 0) == 0) {
      std::istringstream in(line.substr(7));
      // A fourth word on the line lands in rest and makes it invalid.
      std::string letter, rgb, rest;
      in >> letter >> rgb >> rest;
      // Six hexadecimal digits are assured here, so std::stoul below cannot throw and the result
      // fits into 24 bits.
      if (letter.size() != 1 || rgb.size() != 6 || !rest.empty() ||
          rgb.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        Fail(path, i + 1, "expected \"colour LETTER RRGGBB\"");
      }
      if (!rows.empty()) Fail(path, i + 1, "colours must come before the rows");
      if (index.count(letter[0])) Fail(path, i + 1, "colour " + letter + " is defined twice");
      // With at most 256 colours the indexes stay within 0..255 and fit the one byte of a pixel.
      if (palette.size() == 256) Fail(path, i + 1, "more than 256 colours");
      index[letter[0]] = static_cast<int>(palette.size());
      palette.push_back(static_cast<uint32_t>(std::stoul(rgb, nullptr, 16)));
      continue;
    }
    if (line.size() != kFlagWidth) Fail(path, i + 1, "a row must hold " + std::to_string(kFlagWidth) + " pixels");
    for (char c : line) {
      if (!index.count(c)) Fail(path, i + 1, std::string("colour ") + c + " is not defined");
    }
    rows.push_back(line);
  }
  if (rows.size() != kFlagHeight) Fail(path, 0, "the picture must have " + std::to_string(kFlagHeight) + " rows");

  const uint32_t pixelBytes = kFlagWidth * kFlagHeight;  // rows of 16 need no padding
  // File header, info header and a full palette of four-byte entries: 14 + 40 + 1024 = 1078. With
  // 160 pixel bytes the file has 1238 bytes.
  const uint32_t pixelOffset = 14 + 40 + 256 * 4;
  std::string bmp = "BM";
  PutLE(bmp, pixelOffset + pixelBytes, 4);
  PutLE(bmp, 0, 4);
  PutLE(bmp, pixelOffset, 4);
  // The info header begins here with its own size. Field order and widths are fixed by the bitmap
  // format.
  PutLE(bmp, 40, 4);
  PutLE(bmp, kFlagWidth, 4);
  // A positive height means that the rows are stored from the bottom up, which the loop over the
  // rows must match.
  PutLE(bmp, kFlagHeight, 4);
  PutLE(bmp, 1, 2);  // planes
  PutLE(bmp, 8, 2);  // bits per pixel
  PutLE(bmp, 0, 4);  // no compression
  PutLE(bmp, pixelBytes, 4);
  PutLE(bmp, 7874, 4);  // 200 pixels per inch, both ways
  PutLE(bmp, 7874, 4);
  PutLE(bmp, 256, 4);  // palette entries used
  PutLE(bmp, 0, 4);    // all of them important
  // Unused entries are written as black, because pixelOffset counts on all 256 being there.
  for (size_t i = 0; i < 256; ++i) {
    const uint32_t rgb = i < palette.size() ? palette[i] : 0;
    // Palette entries are stored blue, green, red and a zero byte: FF8000 becomes 00 80 FF 00.
    bmp.push_back(static_cast<char>(rgb & 0xFF));
    bmp.push_back(static_cast<char>((rgb >> 8) & 0xFF));
    bmp.push_back(static_cast<char>((rgb >> 16) & 0xFF));
    bmp.push_back(0);
  }
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {  // bottom row first
    for (char c : *row) bmp.push_back(static_cast<char>(index[c]));
  }
  return bmp;
}

// Writes the bytes as decimal numbers, sixteen to a line, which avoids all escaping.
void PutArray(std::ostream& out, const char* name, const std::string& bytes) {
  out << "constexpr unsigned char " << name << "[] = {";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 16 == 0) out << "\n   ";
    // The inner cast keeps 0xFF at 255; from a signed char it would become 4294967295, which does
    // not fit an unsigned char initialiser.
    out << ' ' << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ',';
  }
  out << "\n};\n";
}

}  // namespace

// Returns 2 for wrong usage, 1 for a failed check or write and 0 for success. Both inputs are
// built completely in memory before the output file is opened.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s English.ini.txt EnglishFlag.txt output.cpp\n", argv[0]);
    return 2;
  }
  try {
    const std::string ini = BuildIni(argv[1]);
    const std::string flag = BuildFlag(argv[2]);
    std::ostringstream out;
    out << "// Generated at build time from language/data/; edit the sources there.\n"
        << "#include \"language/EnglishData.h\"\n\nnamespace {\n\n";
    PutArray(out, "kEnglishIni", ini);
    out << '\n';
    PutArray(out, "kEnglishFlag", flag);
    // The generated functions take the length from sizeof, since the data contain zero bytes that
    // would end a C string early.
    out << "\n}  // namespace\n\n"
        << "std::string_view EnglishIniData() {\n"
        << "  return {reinterpret_cast<const char*>(kEnglishIni), sizeof kEnglishIni};\n}\n\n"
        << "std::string_view EnglishFlagData() {\n"
        << "  return {reinterpret_cast<const char*>(kEnglishFlag), sizeof kEnglishFlag};\n}\n";
    std::ofstream file(argv[3], std::ios::binary | std::ios::trunc);
    file << out.str();
    // Closing flushes the buffer, so a write that fails late still shows in the stream state
    // tested next.
    file.close();
    if (!file) Fail(argv[3], 0, "cannot be written");
  } catch (const Failure& failure) {
    std::fprintf(stderr, "%s\n", failure.text.c_str());
    // Removes an output left by an earlier run as well, so a failed run does not leave an outdated
    // source for the build to use.
    std::remove(argv[3]);
    return 1;
  }
  return 0;
}
