#pragma once
// A user-defined link frame "WXXX": a description in the frame's encoding and a URL that
// is always code page 1252.
#include "baselib/tags/BaseText_Frame.h"

class WXXX_Frame : public BaseText_Frame {
public:
  WXXX_Frame(std::string_view id, size_t bodySize, const uint8_t* body, FrameFlags flags);

  const char16_t* GetFrameClassName() const override { return u"WXXX_Frame"; }
  void PrintInfo(TextLine* out) const override;
  void Clear() override;
  bool IsEmpty() const override { return !URL && !Description; }

  const std::optional<std::u16string>& GetURL() const { return URL; }
  const std::optional<std::u16string>& GetDescription() const { return Description; }

protected:
  std::string RenderBody() const override;

private:
  std::optional<std::u16string> URL;
  std::optional<std::u16string> Description;
};
