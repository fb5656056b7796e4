#pragma once
// A comment-like frame ("COMM", "USLT", "USER"): a 3-letter language, a description and
// a text.
#include "baselib/tags/BaseText_Frame.h"

class COMM_Frame : public BaseText_Frame {
public:
  static constexpr std::u16string_view DefaultLanguage = u"ENG";

  COMM_Frame(std::string_view id, const std::optional<std::u16string_view>& text,
             const std::optional<std::u16string_view>& description,
             const std::optional<std::u16string_view>& language, bool unicode, FrameFlags flags = {});
  COMM_Frame(std::string_view id, size_t bodySize, const uint8_t* body, FrameFlags flags);

  const char16_t* GetFrameClassName() const override { return u"COMM_Frame"; }
  void PrintInfo(TextLine* out) const override;
  void Clear() override;
  bool IsEmpty() const override { return !Text && !Description && !Language; }

  const std::optional<std::u16string>& GetText() const { return Text; }
  const std::optional<std::u16string>& GetDescription() const { return Description; }
  const std::optional<std::u16string>& GetLanguage() const { return Language; }

protected:
  std::string RenderBody() const override;

private:
  // The stored language when it has exactly three characters, else "ENG".
  std::u16string_view ShownLanguage() const;

  std::optional<std::u16string> Text;
  std::optional<std::u16string> Description;
  std::optional<std::u16string> Language;
};
