/*
 * Chooses between a file on disk and the English data in memory.
 */
#include "language/LanguageFileSource.h"

#include "language/EnglishData.h"

ProfileFile OpenLanguageFile(const std::u16string& path) {
  return path.empty() ? ProfileFile::FromBytes(std::string(EnglishIniData())) : ProfileFile(path);
}
