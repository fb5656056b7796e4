/*
 * Builds the list of installed code pages. The constructor puts the given ANSI page first, then
 * adds the installed pages of the Windows list in numeric order, and Append normalizes each name
 * on the way in. CodePages creates the shared list on its first call, for the system's ANSI page,
 * and hands it out read-only.
 */
#include "app/core/CCodePages.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "platform/Numbers.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The decimal number at the start of a list name (0 when there is none).
int64_t LeadingNumber(const std::u16string& name) { return ReadLeadingInt(name); }

}  // namespace

CCodePages::CCodePages(int ansiCodePage) : ansiCodePage_(ansiCodePage) {
  if (IsCodePageInstalled(ansiCodePage)) Append(ansiCodePage, CodePageDisplayName(ansiCodePage) + u" [Default]");
  // Sorting starts after the default entry, which so stays on top; the same page can follow again
  // under its plain name.
  const size_t first = entries_.size();
  for (const WindowsCodePage& page : WindowsCodePages()) {
    if (IsCodePageInstalled(page.number)) Append(page.number, CodePageDisplayName(page.number));
  }
  std::stable_sort(entries_.begin() + static_cast<std::ptrdiff_t>(first), entries_.end(),
                   [](const CodePageEntry& a, const CodePageEntry& b) { return LeadingNumber(a.Name) < LeadingNumber(b.Name); });
}

const CodePageEntry* CCodePages::GetItem(int i) const {
  if (i < 0 || i >= Count()) return nullptr;
  return &entries_[static_cast<size_t>(i)];
}

// The first match wins, so a page listed twice yields its default entry.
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
  // Pads a number to five digits: "437" becomes "00437". Zero, longer words and words that are no
  // number stay as they are.
  if (number && *number != 0 && word.size() < 5) word.insert(0, 5 - word.size(), u'0');

  size_t restStart = wordEnd;
  while (restStart < name.size() && name[restStart] == u' ') ++restStart;
  if (restStart >= name.size()) return word;
  // No space was skipped, so a tab or line break ended the word; it stays as the separator.
  if (wordEnd == restStart) return word + std::u16string(name.substr(restStart));
  return word + u' ' + std::u16string(name.substr(restStart));
}

void CCodePages::Append(int codePage, std::u16string_view name) {
  entries_.push_back({codePage, NormalizeName(name)});
}

const CCodePages& CodePages() {
  static const CCodePages list(SystemAnsiCodePage());
  return list;
}
