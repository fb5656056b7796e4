#pragma once
// The addresses the About box opens for the program and its maker.
#include <string_view>

#include "app/WebAddresses.h"

inline constexpr std::u16string_view ProductPageAddress = u"https://korvalin.example.org/korvalin/";
inline constexpr std::u16string_view MakerPageAddress = u"https://korvalin.example.org/morvane/";
inline constexpr std::u16string_view ForumAddress = u"https://korvalin.example.org/forum/";
inline constexpr std::u16string_view LicencePageAddress = u"https://korvalin.example.org/viewpage.php?page_id=3";
inline constexpr std::u16string_view MakerMailAddress = u"morvane@korvalin.example.org";
inline constexpr std::u16string_view DonationPageAddress =
    u"https://payments.example.com/donate?business=morvane%40korvalin.example.org&item_name=Korvalin"
    u"&currency_code=EUR&charset=UTF-8";
