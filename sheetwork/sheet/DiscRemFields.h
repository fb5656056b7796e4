#pragma once
// The disc's date, genre and comment as a sheet keeps them, in its REM lines
// ("REM DATE 2024", "REM GENRE Rock", "REM COMMENT "test album"").
#include <string>
#include <string_view>

class CUE_Sheet;

inline constexpr std::u16string_view RemDate = u"DATE";
inline constexpr std::u16string_view RemGenre = u"GENRE";
inline constexpr std::u16string_view RemComment = u"COMMENT";

// The value of the sheet's first "REM NAME value" line (the name in any case, the
// surrounding quotes dropped), or empty.
std::u16string SheetRemValue(const CUE_Sheet& sheet, std::u16string_view name);
// Whether the sheet has such a line.
bool HasSheetRem(const CUE_Sheet& sheet, std::u16string_view name);
// The first such line takes the value and later ones go; a sheet without one gets it at
// the end of its REM lines. An empty value removes them all. A value with blanks is
// written in quotes; line breaks become blanks and double quotes single ones, so the
// line reads back as the same value.
void SetSheetRemValue(CUE_Sheet& sheet, std::u16string_view name, std::u16string_view value);

// A year at the start of a text ("2004", "2004-05-01"), else -1.
int LeadingYear(std::u16string_view text);
