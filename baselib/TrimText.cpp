/*
 * Moves one index inward from each end and copies what lies between; a text of nothing but trimmed
 * characters gives an empty string.
 */
#include "baselib/TrimText.h"

std::u16string TrimText(std::u16string_view text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && text[first] <= u' ') ++first;
  while (last > first && text[last - 1] <= u' ') --last;
  return std::u16string(text.substr(first, last - first));
}
