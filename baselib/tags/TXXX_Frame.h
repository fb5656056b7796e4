/*
 * Declares a frame whose two strings can each be absent; it is built from given texts or from a
 * body read from a file.
 */
#pragma once
// A user-defined text frame "TXXX": a description and a value.
#include "baselib/tags/BaseText_Frame.h"

class TXXX_Frame : public BaseText_Frame {
public:
  // Value comes before description, and both have the same type, so swapped arguments would still
  // compile.
  TXXX_Frame(std::string_view id, const std::optional<std::u16string_view>& value,
             const std::optional<std::u16string_view>& description, bool unicode, FrameFlags flags = {});
  TXXX_Frame(std::string_view id, size_t bodySize, const uint8_t* body, FrameFlags flags);

  const char16_t* GetFrameClassName() const override { return u"TXXX_Frame"; }
  void PrintInfo(TextLine* out) const override;
  void Clear() override;
  // Tests presence, not length: a description alone is enough to make the frame count as filled.
  bool IsEmpty() const override { return !Value && !Description; }

  const std::optional<std::u16string>& GetValue() const { return Value; }
  const std::optional<std::u16string>& GetDescription() const { return Description; }

protected:
  std::string RenderBody() const override;

private:
  std::optional<std::u16string> Value;
  std::optional<std::u16string> Description;
};
