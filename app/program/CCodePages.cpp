#include "app/program/CCodePages.h"

#include "platform/CodePage.h"
#include "platform/Numbers.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The pages the list offers after its default entry, in the list's order. The
// configuration stores its choice as an index into the list, so this table only ever
// grows at its end: a page is never removed or moved, and one that the converters of
// this system cannot open keeps its place, so every stored index keeps naming its page.
constexpr int kListedPages[] = {
    37,    437,   500,   720,   737,   775,   850,   852,   855,   857,   858,   860,   861,   862,   863,   864,
    865,   866,   869,   874,   875,   932,   936,   949,   950,   1026,  1140,  1250,  1251,  1252,  1253,  1254,
    1255,  1256,  1257,  1258,  10000, 10006, 10007, 10029, 10081, 20127, 20866, 20932, 21866, 28591, 28592, 28593,
    28594, 28595, 28596, 28597, 28598, 28599, 28603, 28605, 50220, 51949, 52936, 54936, 65000, 65001,
};

}  // namespace

CCodePages::CCodePages(int ansiCodePage) : ansiCodePage_(ansiCodePage) {
  if (IsCodePageInstalled(ansiCodePage)) Append(ansiCodePage, CodePageDisplayName(ansiCodePage) + u" [Default]");
  for (int page : kListedPages) Append(page, CodePageDisplayName(page));
}

std::span<const int> CCodePages::ListedPages() { return kListedPages; }

const CodePageEntry* CCodePages::GetItem(int i) const {
  if (i < 0 || i >= Count()) return nullptr;
  return &entries_[static_cast<size_t>(i)];
}

int CCodePages::IndexOfCodePage(int codePage) const {
  for (int i = 0; i < Count(); ++i) {
    if (entries_[static_cast<size_t>(i)].CodePage == codePage) return i;
  }
  return -1;
}

std::u16string CCodePages::NormalizeName(std::u16string_view name) {
  size_t wordEnd = 0;
  while (wordEnd < name.size() && !IsBlank(name[wordEnd])) ++wordEnd;
  std::u16string word(name.substr(0, wordEnd));
  const std::optional<int64_t> number = ParseInt(word);
  if (number && *number != 0 && word.size() < 5) word.insert(0, 5 - word.size(), u'0');

  size_t restStart = wordEnd;
  while (restStart < name.size() && name[restStart] == u' ') ++restStart;
  if (restStart >= name.size()) return word;
  if (wordEnd == restStart) return word + std::u16string(name.substr(restStart));
  return word + u' ' + std::u16string(name.substr(restStart));
}

void CCodePages::Append(int codePage, std::u16string_view name) { entries_.push_back({codePage, NormalizeName(name)}); }

const CCodePages& CodePages() {
  static const CCodePages list(SystemAnsiCodePage());
  return list;
}
