#pragma once
// The list of code pages that every code-page choice offers: entry 0 is the system's
// ANSI code page marked " [Default]", then the pages of an append-only table, which
// starts in ascending order (the ANSI page appears again at its place). The
// configuration stores an index into this list, so the positions never change between
// runs or versions. Names read "01252 (ANSI - Latin I)": the number padded to five
// digits, one space, the description.
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct CodePageEntry {
  int CodePage = 0;
  std::u16string Name;
};

class CCodePages {
public:
  // Builds the list from the installed pages and the given ANSI code page.
  explicit CCodePages(int ansiCodePage);

  int Count() const { return static_cast<int>(entries_.size()); }
  int AnsiCodePage() const { return ansiCodePage_; }
  // Null when i is outside 0..Count()-1.
  const CodePageEntry* GetItem(int i) const;
  // The first index with this number (the ANSI page gives 0); -1 when none.
  int IndexOfCodePage(int codePage) const;

  // A system name as the list shows it: the leading number padded with "0" to five
  // digits, then one space and the rest of the name.
  static std::u16string NormalizeName(std::u16string_view name);
  // The pages after the default entry, in the list's order.
  static std::span<const int> ListedPages();

private:
  void Append(int codePage, std::u16string_view name);

  std::vector<CodePageEntry> entries_;
  int ansiCodePage_;
};

// The one list of the program, built on first use with the system's ANSI code page.
const CCodePages& CodePages();
