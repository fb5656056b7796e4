#pragma once
// The web addresses the program names or opens, as they are until the settings group
// "Web" (WebSettings) says otherwise. Every address is the program's own: a page of
// another party (a payment service, a sponsor, a partner site) has no default, and an
// empty address hides the item or banner that would open it.
#include <string_view>

// The program's home page; also named in the comment header of every sheet it writes.
inline constexpr std::u16string_view HomePageAddress = u"https://korvalin.example.org/";
// The page a newer version is downloaded from.
inline constexpr std::u16string_view ProductPageAddress = u"https://korvalin.example.org/download/";
// The online tutorial (Help, F1).
inline constexpr std::u16string_view OnlineHelpAddress = u"https://korvalin.example.org/help/";
inline constexpr std::u16string_view DonationAddress = u"";
inline constexpr std::u16string_view SponsorAddress = u"";
inline constexpr std::u16string_view PartnerAddress = u"";
// The web host the update check asks, "host" or "host:port" (port 80 when none).
inline constexpr std::u16string_view UpdateHostAddress = u"korvalin.example.org";
