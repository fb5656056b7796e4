#pragma once
// The web addresses the program names or opens.
#include <string_view>

// The program's home page; also named in the comment header of every sheet it writes.
inline constexpr std::u16string_view HomePageAddress = u"https://korvalin.example.org/";
