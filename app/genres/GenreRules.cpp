/*
 * Decides which genre names the editor takes and in what order they stand, without touching any
 * widget. GenreToAdd and GenreRefusal apply the same tests to the same text, one giving the name
 * to insert and the other the reason for refusing it, so a new test belongs in both. Sorting and
 * finding an insert position share GenreCollator, which keeps a sorted list in order after an
 * insertion.
 */
#include "app/genres/GenreRules.h"

#include <algorithm>

#include "app/program/QtText.h"
#include "baselib/TrimText.h"
#include "baselib/tags/GenreTable.h"
#include "platform/TextCase.h"

namespace {

bool HoldsComment(std::u16string_view text) { return text.find(u'#') != std::u16string_view::npos; }

}  // namespace

QCollator GenreCollator() {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  return collator;
}

bool IsKnownGenre(std::u16string_view name, const std::vector<std::u16string>& listed) {
  const std::u16string trimmed = TrimText(name);
  const auto same = [&trimmed](std::u16string_view other) { return EqualsNoCase(trimmed, other); };
  return std::any_of(GenreTable.begin(), GenreTable.end(), same) || std::any_of(listed.begin(), listed.end(), same);
}

std::optional<std::u16string> GenreToAdd(std::u16string_view text, const std::vector<std::u16string>& listed) {
  std::u16string genre = TrimText(text);
  // The tests run on the trimmed text, so " Rock " is refused when "rock" is listed.
  if (genre.empty() || HoldsComment(genre) || IsKnownGenre(genre, listed)) return std::nullopt;
  return genre;
}

std::u16string GenreRefusal(std::u16string_view text, const std::vector<std::u16string>& listed) {
  const std::u16string genre = TrimText(text);
  if (genre.empty()) return u"Type the name of a genre first.";
  if (HoldsComment(genre)) return u"A genre name cannot hold \"#\".";
  const auto same = [&genre](std::u16string_view other) { return EqualsNoCase(genre, other); };
  if (std::any_of(GenreTable.begin(), GenreTable.end(), same)) return u"\"" + genre + u"\" is a standard genre.";
  if (std::any_of(listed.begin(), listed.end(), same)) return u"\"" + genre + u"\" is already in the list.";
  return {};
}

std::optional<std::u16string> GenreAfterModify(const std::optional<std::u16string>& answer) {
  if (!answer) return std::nullopt;
  std::u16string genre = TrimText(*answer);
  if (genre.empty() || HoldsComment(genre)) return std::nullopt;
  return genre;
}

void SortGenreNames(QStringList& names) {
  const QCollator collator = GenreCollator();
  // The collator itself serves as the less-than test; names that compare equal, such as "Rock" and
  // "rock", keep their earlier order.
  std::stable_sort(names.begin(), names.end(), collator);
}

int SortedGenrePosition(const QStringList& sorted, const QString& name) {
  const QCollator collator = GenreCollator();
  // The list must already be sorted by this collator, as the search is binary. In "Blues", "Jazz",
  // "Rock" the name "jazz" gets position 2.
  return static_cast<int>(std::upper_bound(sorted.begin(), sorted.end(), name, collator) - sorted.begin());
}
