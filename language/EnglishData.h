#pragma once
// The built-in English language file (UTF-16LE with the mark FF FE, CR LF line ends) and
// its 16 x 10 flag bitmap, exactly as they are written to LANG/English.ini and
// FLAG/English.bmp. Both are built from the text sources in language/data/.
#include <string_view>

std::string_view EnglishIniData();
std::string_view EnglishFlagData();
