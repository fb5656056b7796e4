/*
 * Builds the choosers' filter text from the shared extension list, keeping both in step.
 */
#include "sheetwork/sheet/AudioFileFilter.h"

#include "sheetwork/sheet/AudioExtensions.h"

std::u16string AudioFileFilter() {
  std::u16string list;
  for (std::u16string_view extension : AudioExtensions) list += u"*" + std::u16string(extension) + u";";
  return u"All supported audio file (" + list + u")|" + list;
}
