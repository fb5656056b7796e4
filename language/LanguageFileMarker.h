#pragma once
// Put before a text taken from the English reference file (and, in the translation
// editor, before untranslated sections and keys) so that untranslated texts stand out:
// an inverse bullet and a blank.
#include <string_view>

inline constexpr std::u16string_view LanguageFileMarker = u"\u25D8 ";

// The name of the reference language in `General`/`Language`, compared without regard to case.
inline constexpr std::u16string_view ReferenceLanguageName = u"English / American";
