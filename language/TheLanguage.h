#pragma once
// The program's one text manager: the main window creates it while it is created and
// deletes it when it is destroyed; null before and after.
#include <memory>

#include "language/Language.h"

extern std::unique_ptr<Language> TheLanguage;
