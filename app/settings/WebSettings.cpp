/*
 * Each member's present value is handed over as the fallback for its own entry, so Read works on
 * an object already holding its defaults, and the fallback is trimmed too.
 */
#include "app/settings/WebSettings.h"

#include "app/settings/TMyRegistry.h"
#include "baselib/TrimText.h"

void WebSettings::Read(const TMyRegistry& store) {
  const auto read = [&store](std::u16string_view name, std::u16string& value) {
    value = TrimText(store.ReadStringDef(name, value));
  };
  read(u"HomePage", HomePage);
  read(u"ProductPage", ProductPage);
  read(u"OnlineHelp", OnlineHelp);
  read(u"Donation", Donation);
  read(u"Sponsor", Sponsor);
  read(u"Partner", Partner);
  read(u"UpdateHost", UpdateHost);
}

bool LoadWebSettings(WebSettings& settings) { return ReadSettingsPass(u"Web", settings); }
