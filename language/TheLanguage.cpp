/*
 * Gives the program-wide owning pointer its one definition and storage.
 */
#include "language/TheLanguage.h"

std::unique_ptr<Language> TheLanguage;
