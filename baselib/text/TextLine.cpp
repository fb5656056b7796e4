/*
 * Keeps lines in a vector and moves them to and from text files. LoadFromFile and SaveToFile run
 * the loop and leave each line to the virtual AddCopy and WriteLine, so a derived list can change
 * a line's form in the file without repeating the loop.
 */
#include "baselib/text/TextLine.h"

#include "baselib/text/CTextFileReader.h"
#include "baselib/text/CTextFileWriter.h"

namespace {

// Lines are read with at most this many characters; longer ones come in pieces.
constexpr int kMaxLoadedLine = 65536;

bool EndsWithLineBreak(const std::u16string& text) {
  return !text.empty() && (text.back() == u'\r' || text.back() == u'\n');
}

}  // namespace

int TextLine::Add(std::u16string text) {
  Lines.push_back(std::move(text));
  return Count() - 1;
}

bool TextLine::AddCopy(const std::u16string& text, int /*lineIndex*/) { return Add(text) >= 0; }

bool TextLine::WriteLine(CTextFileWriter* writer, int i) const {
  const std::u16string* line = GetLine(i);
  if (!writer || !line) return false;
  if (writer->Write(*line) < 0) return false;
  return EndsWithLineBreak(*line) || writer->Write(u"\n") >= 0;
}

void TextLine::Clear() { Lines.clear(); }

const std::u16string* TextLine::GetLine(int i) const {
  if (i < 0 || i >= Count()) return nullptr;
  return &Lines[static_cast<size_t>(i)];
}

bool TextLine::LoadFromFile(const std::u16string& path, int codePage, TextEncoding forced) {
  CTextFileReader reader;
  if (!reader.Open(path, codePage, forced)) return false;
  // Done only after the open succeeded, so a file that cannot be opened leaves the present lines
  // alone.
  Clear();
  bool ok = true;
  std::u16string line;
  for (int index = 0; ok && reader.ReadLine(line, kMaxLoadedLine); ++index) {
    // ReadLine never succeeds with an empty string, so back() is valid. A piece cut from an
    // overlong line has no LF and becomes a line of its own.
    if (line.back() == u'\n') line.pop_back();
    ok = AddCopy(line, index);
  }
  return ok;
}

bool TextLine::SaveToFile(const std::u16string& path, int codePage, TextEncoding encoding, NewlineMode newline) const {
  CTextFileWriter writer;
  if (!writer.Open(path, codePage, encoding, newline)) return false;
  bool ok = true;
  for (int i = 0; ok && i < Count(); ++i) ok = WriteLine(&writer, i);
  // Closes even after a failed line, and a late write error still turns the result false.
  const bool closed = writer.Close();
  return ok && closed;
}
