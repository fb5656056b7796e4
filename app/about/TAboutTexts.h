#pragma once
// The About box's texts. They are fixed English texts: no language file translates them.
#include <string_view>

namespace AboutTexts {

inline constexpr std::u16string_view Homepage = u"Homepage:";
inline constexpr std::u16string_view Forum = u"(Forum)";
inline constexpr std::u16string_view Software = u"Software:";
inline constexpr std::u16string_view Coder = u"Coded by:";
inline constexpr std::u16string_view CoderName = u"Morvane";
inline constexpr std::u16string_view Email = u"My email:";
inline constexpr std::u16string_view Licence = u"(Licence)";
inline constexpr std::u16string_view Thanks = u"Thanks for translations go to:";
inline constexpr std::u16string_view None = u"(none)";

}  // namespace AboutTexts
