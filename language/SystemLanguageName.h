#pragma once
// The system's language name as the language files name their language: the application
// passes the system's description of its default language (such as
// "English (United States)"), and this gives the part before its first "(", trimmed.
#include <string>
#include <string_view>

std::u16string SystemLanguageName(std::u16string_view systemDescription);
