/*
 * Tests the ending of a file name against the shared extension list.
 */
#include "sheetwork/sheet/AudioExtensions.h"

#include "platform/TextCase.h"

bool IsSupportedAudioFile(std::u16string_view name) {
  for (std::u16string_view extension : AudioExtensions) {
    // Without the size test, a short name would wrap the unsigned start of substr.
    if (name.size() >= extension.size() && EqualsNoCase(name.substr(name.size() - extension.size()), extension))
      return true;
  }
  return false;
}
