#pragma once
// The web addresses and the update host, kept in the settings group "Web"; the defaults
// are those of app/WebAddresses.h. The group is only read: an address the user did not
// set follows the program's own defaults from version to version.
#include <string>

#include "app/WebAddresses.h"

class TMyRegistry;

struct WebSettings {
  std::u16string HomePage{HomePageAddress};
  std::u16string ProductPage{ProductPageAddress};
  std::u16string OnlineHelp{OnlineHelpAddress};
  std::u16string Donation{DonationAddress};
  std::u16string Sponsor{SponsorAddress};
  std::u16string Partner{PartnerAddress};
  std::u16string UpdateHost{UpdateHostAddress};

  // Each value trimmed; an empty stored value stays empty (the user switched it off).
  void Read(const TMyRegistry& store);
};

// The pass over "Web": false, leaving the defaults, when the group cannot be opened.
bool LoadWebSettings(WebSettings& settings);
