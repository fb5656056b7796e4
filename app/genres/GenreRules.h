#pragma once
// The custom genres editor's decisions, apart from its window.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QCollator>
#include <QStringList>

// The name, trimmed, is one of the 126 standard genres or one of `listed`, in any case.
bool IsKnownGenre(std::u16string_view name, const std::vector<std::u16string>& listed);

// What Add puts in the list: the text trimmed, unless it is empty, already known or holds
// a "#" (the next reading of the file would cut it there).
std::optional<std::u16string> GenreToAdd(std::u16string_view text, const std::vector<std::u16string>& listed);
// Why Add refuses the text, in words for the editor to show; empty when it is taken.
std::u16string GenreRefusal(std::u16string_view text, const std::vector<std::u16string>& listed);

// What Modify puts in place of an entry: the answer trimmed; nothing (the entry stays)
// when the box was cancelled, the answer is empty or it holds a "#". A standard name or a
// duplicate is let through.
std::optional<std::u16string> GenreAfterModify(const std::optional<std::u16string>& answer);

// Compares genre names alphabetically without regard to case, as the user's locale sorts.
QCollator GenreCollator();
// Genre names in alphabetical order without regard to case, as the user's locale sorts.
void SortGenreNames(QStringList& names);
// Where a name goes in a list sorted that way: after the entries that sort before or
// with it.
int SortedGenrePosition(const QStringList& sorted, const QString& name);
