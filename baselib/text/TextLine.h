#pragma once
// An ordered list of UTF-16 lines; every report of the program is written into one.
#include <string>
#include <string_view>
#include <vector>

#include "baselib/text/CTextFile.h"
#include "platform/Format.h"

class CTextFileWriter;

class TextLine {
public:
  virtual ~TextLine() = default;

  // Appends a line and returns its index.
  virtual int Add(std::u16string text);
  // The per-line hook of LoadFromFile; lineIndex is the 0-based line in the file.
  virtual bool AddCopy(const std::u16string& text, int lineIndex);
  // Writes line i and "\n" unless it ends with CR or LF.
  virtual bool WriteLine(CTextFileWriter* writer, int i) const;
  virtual void Clear();

  template <class... A>
  int AddFormat(std::u16string_view format, const A&... args) {
    return Add(Format(format, args...));
  }

  int Count() const { return static_cast<int>(Lines.size()); }
  // Null outside 0..Count()-1.
  const std::u16string* GetLine(int i) const;

  bool LoadFromFile(const std::u16string& path, int codePage, TextEncoding forced);
  bool SaveToFile(const std::u16string& path, int codePage, TextEncoding encoding, NewlineMode newline) const;

  std::vector<std::u16string> Lines;
};
