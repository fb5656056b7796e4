/*
 * Compares lower-cased copies; texts of different length are told apart before any copying.
 */
#include "app/core/EqualsIgnoringCase.h"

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
