/*
 * Parses profile bytes into lines that remember their byte offsets, and edits a value by splicing
 * bytes at those offsets. The constructor picks the encoding and cuts the lines in Parse, then
 * IndexSections maps case-folded names to them for the lookups. WithValue changes a copy and
 * returns it as bytes, so the object itself stays as parsed, and text outside the edited place
 * keeps its exact bytes, comments and spacing included.
 */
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

// Decoding and encoding again must give the same bytes; text in another code page normally fails
// this.
bool IsValidUtf8(std::string_view bytes) { return ToUtf8(FromUtf8(bytes)) == bytes; }

std::u16string Folded(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& c : folded) c = FoldCase(c);
  return folded;
}

}  // namespace

ProfileText::ProfileText(std::string bytes) : bytes_(std::move(bytes)) {
  // Must run before IndexSections, which works on the finished lines_.
  Parse();
  IndexSections();
}

void ProfileText::Parse() {
  const std::string_view all(bytes_);
  if (all.empty() || StartsWith(all, "\xFF\xFE")) {
    encoding_ = Encoding::Utf16LE;
    const size_t start = all.empty() ? 0 : 2;
    // Rounds down, so an odd last byte belongs to no line: with 7 bytes, mark included, there are
    // 2 units and textEnd_ is 6.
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
      // CR LF is one break, while a lone CR or LF also ends a line.
      if (c == u'\r' && next < units && unit(next) == u'\n') ++next;
      // Units become byte offsets here: after the mark, unit 3 starts at byte 2 + 2 * 3 = 8.
      AddLine(start + 2 * lineStart, start + 2 * i, start + 2 * next, std::move(content));
      content.clear();
      lineStart = next;
      i = next - 1;
    }
    // A last line without a break gets contentEnd equal to end, which WithValue uses to tell that
    // it must add one.
    if (lineStart < units) AddLine(start + 2 * lineStart, textEnd_, textEnd_, std::move(content));
    return;
  }

  size_t start = 0;
  if (StartsWith(all, "\xEF\xBB\xBF")) {
    encoding_ = Encoding::Utf8;
    start = 3;
  } else {
    // Plain ASCII passes as UTF-8 too, so non-ASCII values written to such a file later go in as
    // UTF-8.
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
    // Only the content is decoded; the offsets still count raw bytes, as the splicing in WithValue
    // needs.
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
    // The last bracket closes the name, so "[a]b] x" names the section "a]b" and drops the rest.
    // Without a closing bracket the line is read as a key instead.
    const size_t close = text.front() == u'[' ? text.rfind(u']') : std::u16string_view::npos;
    if (close != std::u16string_view::npos) {
      line.kind = Kind::Section;
      line.name = TrimBlanksAndTabs(text.substr(1, close - 1));
    } else {
      const size_t equals = text.find(u'=');
      // Without '=' the count is npos, so the whole line becomes a key with an empty value.
      line.name = TrimBlanksAndTabs(text.substr(0, equals));
      if (equals != std::u16string_view::npos) line.value = TrimBlanksAndTabs(text.substr(equals + 1));
      if (!line.name.empty()) line.kind = Kind::Key;
    }
  }
  lines_.push_back(std::move(line));
}

// Indexes the names once, so that looking up every key of a large file stays linear.
void ProfileText::IndexSections() {
  SectionBlock* block = nullptr;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.kind == Kind::Section) {
      // Also keeps the pointer from being used after emplace_back has moved the blocks.
      block = nullptr;
      // The first section of a name wins. Keys under a repeated or unnamed header belong to no
      // block and are not found, until the next new header.
      if (line.name.empty() || !sectionByName_.emplace(Folded(line.name), sections_.size()).second) continue;
      sections_.emplace_back();
      block = &sections_.back();
      block->headerLine = i;
      // Starts at the header, so a section without keys gets its first one right below it.
      block->lastKeyLine = i;
    } else if (line.kind == Kind::Key && block) {
      // A repeated key moves this anchor too, although lookups keep the first one.
      block->lastKeyLine = i;
      if (block->keyByName.emplace(Folded(line.name), i).second) block->keyLines.push_back(i);
    }
  }
}

const ProfileText::SectionBlock* ProfileText::FindSection(std::u16string_view section) const {
  // Folding here must match the folding in IndexSections, or names would not be found.
  const auto found = sectionByName_.find(Folded(TrimBlanksAndTabs(section)));
  return found == sectionByName_.end() ? nullptr : &sections_[found->second];
}

const ProfileText::Line* ProfileText::FindKey(const SectionBlock* section, std::u16string_view key) const {
  if (!section) return nullptr;
  const auto found = section->keyByName.find(Folded(TrimBlanksAndTabs(key)));
  return found == section->keyByName.end() ? nullptr : &lines_[found->second];
}

const std::u16string* ProfileText::FindValue(std::u16string_view section, std::u16string_view key) const {
  const Line* line = FindKey(FindSection(section), key);
  return line ? &line->value : nullptr;
}

bool ProfileText::HasSection(std::u16string_view section) const { return FindSection(section) != nullptr; }

std::vector<std::u16string> ProfileText::SectionNames() const {
  std::vector<std::u16string> names;
  for (const SectionBlock& block : sections_) names.push_back(lines_[block.headerLine].name);
  return names;
}

std::vector<std::u16string> ProfileText::KeyNames(std::u16string_view section) const {
  std::vector<std::u16string> names;
  if (const SectionBlock* block = FindSection(section)) {
    for (size_t line : block->keyLines) names.push_back(lines_[line].name);
  }
  return names;
}

std::string ProfileText::Encode(std::u16string_view text) const {
  switch (encoding_) {
    case Encoding::Utf16LE: {
      std::string out;
      out.reserve(text.size() * 2);
      // Low byte first: U+20AC becomes AC 20.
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
    // Takes the first break found, so added lines end the way the file's own do.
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
  const SectionBlock* block = FindSection(section);

  if (block) {
    if (const Line* line = FindKey(block, key)) {
      // Keeps the key's spelling from the file but not its spacing: setting "new" on " Name = old"
      // gives "Name=new". The line's own break lies past contentEnd and stays.
      std::u16string text = line->name + u"=";
      text += value;
      out.replace(line->begin, line->contentEnd - line->begin, Encode(text));
      return out;
    }
    std::u16string text(key);
    text += u"=";
    text += value;
    // Anchoring at the last key, not at the next header, keeps blank lines and comments that close
    // the section below the new key.
    const Line& line = lines_[block->lastKeyLine];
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
  // Without this the header would run on from the last line.
  if (!lines_.empty() && lines_.back().end == lines_.back().contentEnd) insert = eol + insert;
  // Empty bytes were parsed as UTF-16LE, so the new file needs the mark to be read that way again.
  if (bytes_.empty()) return "\xFF\xFE" + insert;
  // textEnd_ comes before any odd last byte, so the inserted units stay aligned in pairs.
  out.insert(textEnd_, insert);
  return out;
}
