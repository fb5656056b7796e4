/*
 * Assigns, extends and prints a cue-sheet text; both kinds of assignment go through Assign or
 * SetValue.
 */
#include "baselib/cue/CUE_String.h"

CUE_String& CUE_String::operator=(const CUE_String& other) {
  Assign(other);
  return *this;
}

CUE_String& CUE_String::operator=(std::u16string_view value) {
  SetValue(value);
  return *this;
}

void CUE_String::Assign(const CUE_String& other) {
  if (&other != this) Value = other.Value;
}

void CUE_String::SetValue(std::u16string_view value) {
  // The view may point into Value itself.
  Value = std::u16string(value);
}

// The temporary copy matters when text points into Value, whose buffer may move as it grows.
void CUE_String::Append(std::u16string_view text) { Value += std::u16string(text); }

std::u16string CUE_String::ToText(int level) const {
  std::u16string out;
  Indent(out, level);
  return out + QuotedWhenNeeded(Value);
}
