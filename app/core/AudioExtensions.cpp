/*
 * Judges by the end of a file name, never by the file's content, whether it is supported audio.
 */
#include "app/core/AudioExtensions.h"

#include <string>

#include "baselib/StringHelpers.h"

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  std::u16string left(a);
  std::u16string right(b);
  LowerCaseText(left);
  LowerCaseText(right);
  return left == right;
}

bool IsSupportedAudioFile(std::u16string_view name) {
  for (std::u16string_view extension : AudioExtensions) {
    // The length test comes first because the unsigned subtraction would wrap for a shorter name.
    if (name.size() >= extension.size() && EqualsIgnoringCase(name.substr(name.size() - extension.size()), extension))
      return true;
  }
  return false;
}
