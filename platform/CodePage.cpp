/*
 * Converts between UTF-16 text and Windows code pages with ICU converters, and picks an ANSI page
 * from a locale name. A conversion first resolves page 0 to the system's page, hands UTF-8 to the
 * Unicode helpers, and otherwise takes a converter from a cache kept per thread, falling back to
 * 1252. Converters are set up once, when opened, so that bad input is replaced instead of ending
 * the conversion. For pages whose ICU table swaps three control characters, the text is corrected
 * after decoding and before encoding.
 */
#include "platform/CodePage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "platform/Unicode.h"

namespace {

constexpr int kFallbackPage = 1252;

// Windows code pages ICU can stand in for, with the names Windows shows for them.
const std::vector<WindowsCodePage> kPages = {
    {37, "ibm-37", "IBM EBCDIC - U.S./Canada"},
    {437, "windows-437", "OEM - United States"},
    {500, "ibm-500", "IBM EBCDIC - International"},
    {720, "windows-720", "Arabic - Transparent ASMO"},
    {737, "windows-737", "OEM - Greek 437G"},
    {775, "windows-775", "OEM - Baltic"},
    {850, "windows-850", "OEM - Multilingual Latin I"},
    {852, "windows-852", "OEM - Latin II"},
    {855, "windows-855", "OEM - Cyrillic"},
    {857, "windows-857", "OEM - Turkish"},
    {858, "windows-858", "OEM - Multilingual Latin I + Euro"},
    {860, "ibm-860", "OEM - Portuguese"},
    {861, "windows-861", "OEM - Icelandic"},
    {862, "windows-862", "OEM - Hebrew"},
    {863, "ibm-863", "OEM - Canadian French"},
    {864, "ibm-864", "OEM - Arabic"},
    {865, "ibm-865", "OEM - Nordic"},
    {866, "windows-866", "OEM - Russian"},
    {869, "windows-869", "OEM - Modern Greek"},
    {874, "windows-874", "ANSI/OEM - Thai"},
    {875, "ibm-875", "IBM EBCDIC - Modern Greek"},
    {932, "windows-932", "ANSI/OEM - Japanese Shift-JIS"},
    {936, "windows-936", "ANSI/OEM - Simplified Chinese GBK"},
    {949, "windows-949", "ANSI/OEM - Korean"},
    {950, "windows-950", "ANSI/OEM - Traditional Chinese Big5"},
    {1026, "ibm-1026", "IBM EBCDIC - Turkish (Latin-5)"},
    {1140, "ibm-1140", "IBM EBCDIC - U.S./Canada (037 + Euro)"},
    {1250, "windows-1250", "ANSI - Central Europe"},
    {1251, "windows-1251", "ANSI - Cyrillic"},
    {1252, "windows-1252", "ANSI - Latin I"},
    {1253, "windows-1253", "ANSI - Greek"},
    {1254, "windows-1254", "ANSI - Turkish"},
    {1255, "windows-1255", "ANSI - Hebrew"},
    {1256, "windows-1256", "ANSI - Arabic"},
    {1257, "windows-1257", "ANSI - Baltic"},
    {1258, "windows-1258", "ANSI/OEM - Viet Nam"},
    {10000, "windows-10000", "MAC - Roman"},
    {10006, "windows-10006", "MAC - Greek I"},
    {10007, "windows-10007", "MAC - Cyrillic"},
    {10029, "windows-10029", "MAC - Latin II"},
    {10081, "windows-10081", "MAC - Turkish"},
    {20127, "windows-20127", "US-ASCII"},
    {20866, "windows-20866", "Russian - KOI8-R"},
    {20932, "EUC-JP", "JIS X 0208-1990 & 0212-1990"},
    {21866, "windows-21866", "Ukrainian - KOI8-U"},
    {28591, "ISO-8859-1", "ISO 8859-1 Latin I"},
    {28592, "windows-28592", "ISO 8859-2 Central Europe"},
    {28593, "windows-28593", "ISO 8859-3 Latin 3"},
    {28594, "windows-28594", "ISO 8859-4 Baltic"},
    {28595, "windows-28595", "ISO 8859-5 Cyrillic"},
    {28596, "windows-28596", "ISO 8859-6 Arabic"},
    {28597, "windows-28597", "ISO 8859-7 Greek"},
    {28598, "windows-28598", "ISO 8859-8 Hebrew: Visual Ordering"},
    {28599, "windows-28599", "ISO 8859-9 Latin 5"},
    {28603, "windows-28603", "ISO 8859-13 Latin 7"},
    {28605, "windows-28605", "ISO 8859-15 Latin 9"},
    {50220, "ISO-2022-JP", "ISO 2022 Japanese with no halfwidth Katakana"},
    {51949, "windows-51949", "EUC-Korean"},
    {52936, "HZ-GB-2312", "HZ-GB2312 Simplified Chinese"},
    {54936, "windows-54936", "GB18030 Simplified Chinese (4 Byte)"},
    {65000, "UTF-7", "UTF-7"},
    {65001, "UTF-8", "UTF-8"},
};

// The binary search relies on kPages being in ascending number; an entry added out of order could
// be missed.
const WindowsCodePage* FindPage(int number) {
  auto it = std::lower_bound(kPages.begin(), kPages.end(), number,
                             [](const WindowsCodePage& p, int n) { return p.number < n; });
  return it != kPages.end() && it->number == number ? &*it : nullptr;
}

// Every byte ICU cannot decode becomes one U+FFFD, as Windows decodes it.
void ReplaceUndecodable(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                        UConverterCallbackReason reason, UErrorCode* err) {
  // The reasons above UCNV_IRREGULAR are reset, close and clone notices, which carry no bytes to
  // replace.
  if (reason > UCNV_IRREGULAR) return;
  static const UChar kReplacement = 0xFFFD;
  *err = U_ZERO_ERROR;
  // The error had to be cleared first: ICU functions do nothing when entered with a failure code,
  // and one left in err would end the conversion.
  ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, err);
}

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};

struct Converter {
  std::unique_ptr<UConverter, ConverterCloser> handle;
  // ICU's tables of the DOS pages swap bytes 1A, 1C and 7F (U+001C, U+007F, U+001A);
  // Windows maps these control bytes to themselves.
  bool swapsControls = false;
};

// Opens a converter and fixes how it treats bad input, so the conversion calls need no options of
// their own. Gives null when ICU does not know the name.
std::unique_ptr<UConverter, ConverterCloser> OpenIcu(const char* name) {
  UErrorCode err = U_ZERO_ERROR;
  std::unique_ptr<UConverter, ConverterCloser> c(ucnv_open(name, &err));
  if (U_FAILURE(err)) return nullptr;
  err = U_ZERO_ERROR;
  ucnv_setToUCallBack(c.get(), ReplaceUndecodable, nullptr, nullptr, nullptr, &err);
  err = U_ZERO_ERROR;
  static const UChar kQuestion = u'?';
  // The string is given as Unicode and ICU encodes it for the page, so an EBCDIC page gets its own
  // byte for the question mark.
  ucnv_setSubstString(c.get(), &kQuestion, 1, &err);
  // Without fallbacks, a character that has just a one-way approximate mapping in ICU's table is
  // written as "?" and not as a lookalike.
  ucnv_setFallback(c.get(), false);
  return c;
}

// Converters are not thread-safe, so each thread keeps its own.
Converter* GetConverter(int codePage) {
  thread_local std::unordered_map<int, Converter> cache;
  auto it = cache.find(codePage);
  // An entry with an empty handle records a page that could not be opened, so ICU is not asked for
  // it again.
  if (it != cache.end()) return it->second.handle ? &it->second : nullptr;
  Converter entry;
  if (const WindowsCodePage* page = FindPage(codePage)) entry.handle = OpenIcu(page->icuName);
  if (entry.handle) {
    // Decoding the single byte 1A shows which kind of table this is: a swapping one gives U+001C,
    // the others do not.
    const char probe = 0x1A;
    UChar out[4];
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(entry.handle.get(), out, 4, &probe, 1, &err);
    entry.swapsControls = U_SUCCESS(err) && n == 1 && out[0] == 0x1C;
  }
  // References to unordered_map elements survive a rehash, so the pointer handed out stays valid
  // when further pages are added.
  Converter& stored = cache[codePage] = std::move(entry);
  return stored.handle ? &stored : nullptr;
}

int ResolvePage(int codePage) { return codePage == CP_ANSI_DEFAULT ? SystemAnsiCodePage() : codePage; }

// The converter for the page, or for 1252 when the page is unknown or not installed.
Converter* ConverterFor(int codePage) {
  // The result can still be null if 1252 itself does not open, which is why the callers test it.
  Converter* c = GetConverter(codePage);
  return c ? c : GetConverter(kFallbackPage);
}

// Undoes the swap after decoding: byte 1A comes from ICU as U+001C and leaves here as U+001A. The
// three cases form a cycle, so each character must pass through once.
char16_t ControlFromIcu(char16_t c) {
  switch (c) {
    case 0x1C: return 0x1A;
    case 0x7F: return 0x1C;
    case 0x1A: return 0x7F;
    default: return c;
  }
}

// The inverse of ControlFromIcu, applied before encoding: U+001A goes to ICU as U+001C, which the
// swapped table writes as byte 1A.
char16_t ControlToIcu(char16_t c) {
  switch (c) {
    case 0x1A: return 0x1C;
    case 0x1C: return 0x7F;
    case 0x7F: return 0x1A;
    default: return c;
  }
}

// Cuts the name from the right: modifier, then encoding, then country. "sr_RS.UTF-8@latin" gives
// "sr" in lower case, country "RS" and modifier "latin". Parts that are absent leave their output
// strings untouched.
std::string LanguagePart(std::string_view locale, std::string* country, std::string* modifier) {
  const size_t at = locale.find('@');
  if (at != std::string_view::npos) {
    *modifier = std::string(locale.substr(at + 1));
    locale = locale.substr(0, at);
  }
  locale = locale.substr(0, locale.find('.'));
  const size_t sep = locale.find_first_of("_-");
  if (sep != std::string_view::npos) *country = std::string(locale.substr(sep + 1));
  std::string language(locale.substr(0, sep));
  for (char& ch : language) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
  return language;
}

bool OneOf(const std::string& value, std::initializer_list<const char*> list) {
  for (const char* item : list)
    if (value == item) return true;
  return false;
}

}  // namespace

std::u16string DecodeCodePage(std::string_view bytes, int codePage) {
  // Page 0 is resolved before the UTF-8 test and the cache look-up, neither of which knows it.
  codePage = ResolvePage(codePage);
  if (codePage == CP_UTF8_PAGE) return FromUtf8(bytes);
  Converter* c = ConverterFor(codePage);
  if (!c || bytes.empty()) return {};
  // A first guess at the size; the spare units also leave room for the terminator.
  std::u16string out(bytes.size() + 16, u'\0');
  for (;;) {
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(c->handle.get(), out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                    static_cast<int32_t>(bytes.size()), &err);
    // On overflow ICU returns the full length needed, so the second pass fits, with one unit more
    // for the terminator. ucnv_toUChars resets the converter at the start, so the retry begins
    // afresh.
    if (err == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<size_t>(n) + 1, u'\0');
      continue;
    }
    // Any other failure gives an empty text.
    out.resize(U_SUCCESS(err) ? static_cast<size_t>(n) : 0);
    break;
  }
  if (c->swapsControls)
    for (char16_t& ch : out) ch = ControlFromIcu(ch);
  return out;
}

std::string EncodeCodePage(std::u16string_view text, int codePage) {
  codePage = ResolvePage(codePage);
  if (codePage == CP_UTF8_PAGE) return ToUtf8(text);
  Converter* c = ConverterFor(codePage);
  if (!c || text.empty()) return {};
  // A copy, because the control characters may have to be changed and the caller's view is
  // read-only.
  std::u16string source(text);
  if (c->swapsControls)
    for (char16_t& ch : source) ch = ControlToIcu(ch);
  // Four bytes per unit is a first guess. A page with escape sequences, such as 50220, can need
  // more for text that keeps changing character sets, and then takes the retry below.
  std::string out(text.size() * 4 + 16, '\0');
  for (;;) {
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(c->handle.get(), out.data(), static_cast<int32_t>(out.size()), source.data(),
                                      static_cast<int32_t>(source.size()), &err);
    if (err == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<size_t>(n) + 1, '\0');
      continue;
    }
    out.resize(U_SUCCESS(err) ? static_cast<size_t>(n) : 0);
    break;
  }
  return out;
}

const std::vector<WindowsCodePage>& WindowsCodePages() { return kPages; }

bool IsCodePageInstalled(int codePage) {
  if (codePage == CP_UTF8_PAGE) return true;
  // This opens the converter and leaves it in the cache. Page 0 is not resolved here: it is not in
  // the table, so the answer for it is false.
  return GetConverter(codePage) != nullptr;
}

std::u16string CodePageDisplayName(int codePage) {
  std::u16string name = FromUtf8(std::to_string(codePage));
  if (const WindowsCodePage* page = FindPage(codePage)) name += u"  (" + FromUtf8(page->caption) + u")";
  return name;
}

int AnsiCodePageForLocale(std::string_view localeName) {
  std::string country, modifier;
  const std::string lang = LanguagePart(localeName, &country, &modifier);
  // Upper case lets "zh_tw" match the country list below; the modifier is compared as written.
  for (char& ch : country) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
  // Languages written in two scripts are settled by the modifier: "sr_RS" gives 1251 and
  // "sr_RS@latin" 1250.
  if (lang == "sr") return modifier == "latin" ? 1250 : 1251;
  if (OneOf(lang, {"cs", "pl", "hu", "sk", "sl", "hr", "ro", "sq", "bs", "hsb", "dsb"})) return 1250;
  if (OneOf(lang, {"ru", "uk", "be", "bg", "mk", "kk", "ky", "tt", "mn", "ba", "sah", "tg"})) return 1251;
  if (lang == "az" || lang == "uz") return modifier == "cyrillic" ? 1251 : 1254;
  if (lang == "el") return 1253;
  if (lang == "tr") return 1254;
  if (lang == "he" || lang == "iw" || lang == "yi") return 1255;
  if (OneOf(lang, {"ar", "fa", "ur", "ug", "ps", "sd", "ckb"})) return 1256;
  if (OneOf(lang, {"lt", "lv", "et", "ltg"})) return 1257;
  if (lang == "vi") return 1258;
  if (lang == "th") return 874;
  if (lang == "ja") return 932;
  if (lang == "ko") return 949;
  // The condition covers both tests: a listed country or the modifier "hant" gives 950, so "zh_HK"
  // is 950, while "zh_CN" and plain "zh" are 936.
  if (lang == "zh") return OneOf(country, {"TW", "HK", "MO"}) || modifier == "hant" ? 950 : 936;
  return 1252;
}

int SystemAnsiCodePage() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    // The first variable that is set and not empty decides alone, even when its locale is unknown
    // and gives 1252; the later ones are then not read.
    if (value && *value) return AnsiCodePageForLocale(value);
  }
  return 1252;
}
