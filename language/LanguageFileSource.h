#pragma once
// A language file by its path. The empty path stands for the built-in English file, used
// from memory when no folder could hold it; every reader of language files goes through
// here so that this one special case lives in one place.
#include <string>

#include "platform/ProfileFile.h"

ProfileFile OpenLanguageFile(const std::u16string& path);
