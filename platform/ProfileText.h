#pragma once
// The content of a profile (INI) file as Windows reads it, kept as the file's own bytes
// with each line's place in them, so that setting one value rewrites one line and leaves
// every other byte as it was.
//
// Reading: UTF-16LE after the mark FF FE; UTF-8 after EF BB BF or when the whole file is
// valid UTF-8; else the ANSI code page. Lines end in CR LF, LF or CR. Blanks and tabs
// around a line, a section name, a key and a value are not part of them; lines starting
// with ';' are comments; "[name]" opens a section (up to the line's last ']'); other
// lines are key=value, or a key with an empty value when there is no '='.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ProfileText {
public:
  enum class Encoding { Utf16LE, Utf8, Ansi };

  explicit ProfileText(std::string bytes = {});

  const std::string& Bytes() const { return bytes_; }
  Encoding TextEncoding() const { return encoding_; }

  // Names are matched trimmed and without regard to case; the first matching section and
  // the first matching key in it win. The value is as written, trimmed, quotes included.
  const std::u16string* FindValue(std::u16string_view section, std::u16string_view key) const;
  bool HasSection(std::u16string_view section) const;
  // In file order, each name once (the first spelling).
  std::vector<std::u16string> SectionNames() const;
  std::vector<std::u16string> KeyNames(std::u16string_view section) const;

  // The file's bytes with section/key set to value: an existing key's line becomes
  // "key=value" (its line end kept), a missing key is inserted after its section's last
  // key, a missing section is appended. Inserted lines use the file's first line end
  // (CR LF when it has none). An empty file becomes UTF-16LE with the mark. The caller
  // checks that the names and the value hold no line break.
  std::string WithValue(std::u16string_view section, std::u16string_view key, std::u16string_view value) const;

private:
  enum class Kind { Other, Section, Key };
  struct Line {
    size_t begin = 0;       // byte offsets into bytes_
    size_t contentEnd = 0;  // where the line break starts
    size_t end = 0;         // after the line break
    Kind kind = Kind::Other;
    std::u16string name;
    std::u16string value;
  };

  // The first block of each section name: later blocks of the same name are never read.
  struct SectionBlock {
    size_t headerLine = 0;
    size_t lastKeyLine = 0;       // where a new key goes after; the header when none
    std::vector<size_t> keyLines;  // the first line of each key name, in file order
    std::unordered_map<std::u16string, size_t> keyByName;  // folded name -> line
  };

  void Parse();
  void AddLine(size_t begin, size_t contentEnd, size_t end, std::u16string content);
  void IndexSections();
  const SectionBlock* FindSection(std::u16string_view section) const;
  const Line* FindKey(const SectionBlock* section, std::u16string_view key) const;
  std::string Encode(std::u16string_view text) const;
  std::string LineBreak() const;

  std::string bytes_;
  Encoding encoding_ = Encoding::Utf16LE;
  size_t textEnd_ = 0;  // end of the text (a stray odd byte of UTF-16 stays behind it)
  std::vector<Line> lines_;
  std::vector<SectionBlock> sections_;                       // in file order
  std::unordered_map<std::u16string, size_t> sectionByName_;  // folded name -> index
};
