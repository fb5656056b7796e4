/*
 * Joins the extensions into one pattern list that serves as both label and filter.
 */
#include "app/sheet/AudioFileFilter.h"

#include "app/core/AudioExtensions.h"

std::u16string AudioFileFilter() {
  std::u16string list;
  for (std::u16string_view extension : AudioExtensions) list += u"*" + std::u16string(extension) + u";";
  return u"All supported audio file (" + list + u")|" + list;
}
