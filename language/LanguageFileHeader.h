#pragma once
// The comment lines at the top of every language file the program creates; the built-in
// English file begins with them too. In a file each line ends in CR LF; the last is empty.
#include <array>
#include <string_view>

inline constexpr std::array<std::u16string_view, 11> LanguageFileHeader = {
    u";",
    u"; don't translate lines starting with a ; because are only notes for you!",
    u";",
    u"; BiDiMode values :",
    u";",
    u";  0 (bdLeftToRight)            = Reading order is left to right. Alignment is not changed. The vertical "
    u"scroll bar appears on the right edge of the control.",
    u";  1 (bdRightToLeft)            = Reading order is right to left. Alignment is changed. The vertical scroll "
    u"bar appears on the left edge of the control.",
    u";  2 (bdRightToLeftNoAlign)     = Reading order is right to left. Alignment is not changed. The vertical "
    u"scroll bar appears on the left edge of the control.",
    u";  3 (bdRightToLeftReadingOnly) = Reading order is right to left. Alignment and scroll bar are not changed.",
    u";",
    u"",
};
