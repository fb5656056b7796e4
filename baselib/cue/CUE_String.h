#pragma once
// A text value of a cue sheet (TITLE, PERFORMER, ISRC ...); empty means absent.
#include <string>
#include <string_view>

#include "baselib/cue/CUE_Base.h"

class CUE_String : public CUE_Base {
public:
  CUE_String() = default;
  CUE_String(std::u16string_view value) : Value(value) {}
  CUE_String(const CUE_String& other) = default;
  CUE_String& operator=(const CUE_String& other);
  CUE_String& operator=(std::u16string_view value);

  void Assign(const CUE_String& other);
  void SetValue(std::u16string_view value);
  void Append(std::u16string_view text);
  // Appends only to a value that is not empty: an absent text stays absent.
  void AppendToValue(std::u16string_view text) {
    if (!Value.empty()) Append(text);
  }

  // Case-sensitive; an empty value equals an empty text.
  bool Equals(std::u16string_view text) const { return Value == text; }
  bool operator!=(std::u16string_view text) const { return !Equals(text); }

  const std::u16string& GetValue() const { return Value; }
  bool HasValue() const { return !Value.empty(); }
  bool IsEmpty() const { return Value.empty(); }
  void Clear() { Value.clear(); }

  // The value, quoted when needed; nothing is escaped.
  std::u16string ToText(int level) const override;

  std::u16string Value;
};
