/*
 * Keeps the text before the first bracket, or all without one.
 */
#include "language/SystemLanguageName.h"

#include "baselib/TrimText.h"

std::u16string SystemLanguageName(std::u16string_view systemDescription) {
  return TrimText(systemDescription.substr(0, systemDescription.find(u'(')));
}
