#pragma once
// A text-information frame: every identifier beginning with "T" except "TXXX", and "IPLS".
#include "baselib/tags/BaseText_Frame.h"

class TEXT_Frame : public BaseText_Frame {
public:
  TEXT_Frame(std::string_view id, const std::optional<std::u16string_view>& text, bool unicode, FrameFlags flags = {});
  // Decodes a body read from a file; the bytes are only read during the call.
  TEXT_Frame(std::string_view id, size_t bodySize, const uint8_t* body, FrameFlags flags);

  const char16_t* GetFrameClassName() const override { return u"TEXT_Frame"; }
  void PrintInfo(TextLine* out) const override;
  void Clear() override;
  bool IsEmpty() const override { return !Text; }

  const std::optional<std::u16string>& GetText() const { return Text; }

protected:
  std::string RenderBody() const override;

private:
  std::optional<std::u16string> Text;
};
