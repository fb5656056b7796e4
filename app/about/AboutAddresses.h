#pragma once
// The fixed addresses the About box opens for the program and its maker.
#include <string_view>

#include "app/WebAddresses.h"

inline constexpr std::u16string_view ProgramPageAddress = u"https://korvalin.example.org/korvalin/";
inline constexpr std::u16string_view MakerPageAddress = u"https://korvalin.example.org/morvane/";
inline constexpr std::u16string_view ForumAddress = u"https://korvalin.example.org/forum/";
inline constexpr std::u16string_view LicencePageAddress = u"https://korvalin.example.org/viewpage.php?page_id=3";
inline constexpr std::u16string_view MakerMailAddress = u"morvane@korvalin.example.org";
// The donation page is another party's: it is the setting Web/Donation (see
// app/WebAddresses.h), and without one the donation pictures are hidden.
