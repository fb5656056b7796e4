#include "platform/ProfileText.h"

#include "platform/CodePage.h"
#include "platform/TextCase.h"
#include "platform/Unicode.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view TrimBlanksAndTabs(std::u16string_view text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

bool StartsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

bool IsValidUtf8(std::string_view bytes) { return ToUtf8(FromUtf8(bytes)) == bytes; }

}  // namespace

ProfileText::ProfileText(std::string bytes) : bytes_(std::move(bytes)) { Parse(); }

void ProfileText::Parse() {
  const std::string_view all(bytes_);
  if (all.empty() || StartsWith(all, "\xFF\xFE")) {
    encoding_ = Encoding::Utf16LE;
    const size_t start = all.empty() ? 0 : 2;
    const size_t units = (all.size() - start) / 2;
    textEnd_ = start + units * 2;
    auto unit = [&](size_t i) {
      return static_cast<char16_t>(static_cast<uint8_t>(all[start + 2 * i]) |
                                   (static_cast<uint8_t>(all[start + 2 * i + 1]) << 8));
    };
    size_t lineStart = 0;
    std::u16string content;
    for (size_t i = 0; i < units; ++i) {
      const char16_t c = unit(i);
      if (c != u'\r' && c != u'\n') {
        content.push_back(c);
        continue;
      }
      size_t next = i + 1;
      if (c == u'\r' && next < units && unit(next) == u'\n') ++next;
      AddLine(start + 2 * lineStart, start + 2 * i, start + 2 * next, std::move(content));
      content.clear();
      lineStart = next;
      i = next - 1;
    }
    if (lineStart < units) AddLine(start + 2 * lineStart, textEnd_, textEnd_, std::move(content));
    return;
  }

  size_t start = 0;
  if (StartsWith(all, "\xEF\xBB\xBF")) {
    encoding_ = Encoding::Utf8;
    start = 3;
  } else {
    encoding_ = IsValidUtf8(all) ? Encoding::Utf8 : Encoding::Ansi;
  }
  textEnd_ = all.size();
  // CR and LF are the same bytes in UTF-8 and in every ANSI code page, and never the
  // second byte of a double-byte character, so lines can be cut before decoding.
  size_t lineStart = start;
  for (size_t i = start; i < all.size(); ++i) {
    const char c = all[i];
    if (c != '\r' && c != '\n') continue;
    size_t next = i + 1;
    if (c == '\r' && next < all.size() && all[next] == '\n') ++next;
    const std::string_view raw = all.substr(lineStart, i - lineStart);
    AddLine(lineStart, i, next, encoding_ == Encoding::Utf8 ? FromUtf8(raw) : DecodeCodePage(raw, CP_ANSI_DEFAULT));
    lineStart = next;
    i = next - 1;
  }
  if (lineStart < all.size()) {
    const std::string_view raw = all.substr(lineStart);
    AddLine(lineStart, all.size(), all.size(),
            encoding_ == Encoding::Utf8 ? FromUtf8(raw) : DecodeCodePage(raw, CP_ANSI_DEFAULT));
  }
}

void ProfileText::AddLine(size_t begin, size_t contentEnd, size_t end, std::u16string content) {
  Line line;
  line.begin = begin;
  line.contentEnd = contentEnd;
  line.end = end;
  const std::u16string_view text = TrimBlanksAndTabs(content);
  if (!text.empty() && text.front() != u';') {
    const size_t close = text.front() == u'[' ? text.rfind(u']') : std::u16string_view::npos;
    if (close != std::u16string_view::npos) {
      line.kind = Kind::Section;
      line.name = TrimBlanksAndTabs(text.substr(1, close - 1));
    } else {
      const size_t equals = text.find(u'=');
      line.name = TrimBlanksAndTabs(text.substr(0, equals));
      if (equals != std::u16string_view::npos) line.value = TrimBlanksAndTabs(text.substr(equals + 1));
      if (!line.name.empty()) line.kind = Kind::Key;
    }
  }
  lines_.push_back(std::move(line));
}

int ProfileText::FindSection(std::u16string_view section) const {
  section = TrimBlanksAndTabs(section);
  if (section.empty()) return -1;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::Section && EqualsNoCase(lines_[i].name, section)) return static_cast<int>(i);
  }
  return -1;
}

int ProfileText::FindKey(int sectionLine, std::u16string_view key) const {
  key = TrimBlanksAndTabs(key);
  if (sectionLine < 0 || key.empty()) return -1;
  for (size_t i = static_cast<size_t>(sectionLine) + 1; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::Section) break;
    if (lines_[i].kind == Kind::Key && EqualsNoCase(lines_[i].name, key)) return static_cast<int>(i);
  }
  return -1;
}

const std::u16string* ProfileText::FindValue(std::u16string_view section, std::u16string_view key) const {
  const int line = FindKey(FindSection(section), key);
  return line < 0 ? nullptr : &lines_[static_cast<size_t>(line)].value;
}

bool ProfileText::HasSection(std::u16string_view section) const { return FindSection(section) >= 0; }

std::vector<std::u16string> ProfileText::SectionNames() const {
  std::vector<std::u16string> names;
  for (const Line& line : lines_) {
    if (line.kind != Kind::Section || line.name.empty()) continue;
    bool seen = false;
    for (const auto& name : names) seen = seen || EqualsNoCase(name, line.name);
    if (!seen) names.push_back(line.name);
  }
  return names;
}

std::vector<std::u16string> ProfileText::KeyNames(std::u16string_view section) const {
  std::vector<std::u16string> names;
  const int first = FindSection(section);
  if (first < 0) return names;
  for (size_t i = static_cast<size_t>(first) + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i) {
    if (lines_[i].kind != Kind::Key) continue;
    bool seen = false;
    for (const auto& name : names) seen = seen || EqualsNoCase(name, lines_[i].name);
    if (!seen) names.push_back(lines_[i].name);
  }
  return names;
}

std::string ProfileText::Encode(std::u16string_view text) const {
  switch (encoding_) {
    case Encoding::Utf16LE: {
      std::string out;
      out.reserve(text.size() * 2);
      for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
      }
      return out;
    }
    case Encoding::Utf8:
      return ToUtf8(text);
    case Encoding::Ansi:
      break;
  }
  return EncodeCodePage(text, CP_ANSI_DEFAULT);
}

std::string ProfileText::LineBreak() const {
  for (const Line& line : lines_) {
    if (line.end > line.contentEnd) return bytes_.substr(line.contentEnd, line.end - line.contentEnd);
  }
  return Encode(u"\r\n");
}

std::string ProfileText::WithValue(std::u16string_view section, std::u16string_view key,
                                   std::u16string_view value) const {
  section = TrimBlanksAndTabs(section);
  key = TrimBlanksAndTabs(key);
  const std::string eol = LineBreak();
  std::string out = bytes_;
  const int sectionLine = FindSection(section);

  if (sectionLine >= 0) {
    const int keyLine = FindKey(sectionLine, key);
    if (keyLine >= 0) {
      const Line& line = lines_[static_cast<size_t>(keyLine)];
      std::u16string text = line.name + u"=";
      text += value;
      out.replace(line.begin, line.contentEnd - line.begin, Encode(text));
      return out;
    }
    size_t anchor = static_cast<size_t>(sectionLine);
    for (size_t i = anchor + 1; i < lines_.size() && lines_[i].kind != Kind::Section; ++i) {
      if (lines_[i].kind == Kind::Key) anchor = i;
    }
    std::u16string text(key);
    text += u"=";
    text += value;
    const Line& line = lines_[anchor];
    // The anchor may be the file's last line, without a line end of its own.
    const std::string insert = line.end > line.contentEnd ? Encode(text) + eol : eol + Encode(text);
    out.insert(line.end, insert);
    return out;
  }

  std::u16string header = u"[";
  header += section;
  header += u"]";
  std::u16string text(key);
  text += u"=";
  text += value;
  std::string insert = Encode(header) + eol + Encode(text) + eol;
  if (!lines_.empty() && lines_.back().end == lines_.back().contentEnd) insert = eol + insert;
  if (bytes_.empty()) return "\xFF\xFE" + insert;
  out.insert(textEnd_, insert);
  return out;
}
