/*
 * Splits the path before its extension and puts the number between the parts. A dot in a folder
 * name does not count: "a.b/c" with 2 gives "a.b/c (2)".
 */
#include "platform/NumberedFileName.h"

#include "platform/Format.h"

std::u16string NumberedFileName(const std::u16string& path, int n) {
  const size_t separator = path.find_last_of(u"/\\");
  const size_t dot = path.rfind(u'.');
  const bool hasExtension = dot != std::u16string::npos && (separator == std::u16string::npos || dot > separator);
  const std::u16string stem = hasExtension ? path.substr(0, dot) : path;
  const std::u16string extension = hasExtension ? path.substr(dot) : std::u16string();
  return stem + Format(u" (%d)%s", n, extension);
}
