#pragma once
// Windows code pages through ICU. Conversions never fail: an undecodable byte becomes
// U+FFFD, a character the page lacks becomes the page's default character ("?").
#include <string>
#include <string_view>
#include <vector>

constexpr int CP_ANSI_DEFAULT = 0;  // the system's ANSI code page
constexpr int CP_UTF8_PAGE = 65001;

std::u16string DecodeCodePage(std::string_view bytes, int codePage);
std::string EncodeCodePage(std::u16string_view text, int codePage);

struct WindowsCodePage {
  int number;
  const char* icuName;   // converter name ICU opens
  const char* caption;   // e.g. "ANSI - Latin I"
};

// The known Windows code pages, in ascending number.
const std::vector<WindowsCodePage>& WindowsCodePages();
// Known and openable by ICU.
bool IsCodePageInstalled(int codePage);
// "1252  (ANSI - Latin I)" style display name; the number alone when unknown.
std::u16string CodePageDisplayName(int codePage);

// The ANSI code page Windows would choose for a locale name such as "ru_RU.UTF-8"
// (ru 1251, cs/pl/hu/... 1250, ja 932, zh_CN 936, ko 949, zh_TW 950, el 1253, tr 1254,
// he 1255, ar 1256, baltic 1257, vi 1258, th 874), else 1252; never UTF-8.
int AnsiCodePageForLocale(std::string_view localeName);
// From LC_ALL / LC_CTYPE / LANG of the environment.
int SystemAnsiCodePage();
