#pragma once
// A URL link frame: every identifier beginning with "W" except "WXXX". The URL is code
// page 1252 and the body has no encoding byte.
#include <optional>
#include <string>

#include "baselib/tags/Base_Frame.h"

class LINK_Frame : public Base_Frame {
public:
  LINK_Frame(std::string_view id, size_t bodySize, const uint8_t* body, FrameFlags flags);

  const char16_t* GetFrameClassName() const override { return u"LINK_Frame"; }
  void PrintInfo(TextLine* out) const override;
  void Clear() override;
  bool IsEmpty() const override { return !URL; }

  const std::optional<std::u16string>& GetURL() const { return URL; }

protected:
  std::string RenderBody() const override;

private:
  std::optional<std::u16string> URL;
};
