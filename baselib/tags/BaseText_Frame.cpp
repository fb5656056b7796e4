/*
 * Ties a frame's encoding choice and strings to its rendering. Changes through the two setters
 * drop the rendering; ReadEncoding sets the choice without doing so.
 */
#include "baselib/tags/BaseText_Frame.h"

void BaseText_Frame::SetUnicode(bool unicode) {
  const uint8_t choice = unicode ? 1 : 0;
  if (choice == Unicode) return;
  Unicode = choice;
  FreeData();
}

void BaseText_Frame::SetString(std::optional<std::u16string>& field,
                               const std::optional<std::u16string_view>& text) {
  // Only an equal text keeps the rendering; setting absent over absent drops it too.
  if (!field || !text || *field != *text) FreeData();
  if (text) {
    field.emplace(*text);
  } else {
    field.reset();
  }
}

void BaseText_Frame::ReadEncoding(FrameCursor& body) {
  Unicode = body.ReadByte().value_or(0) == 1 ? 1 : 0;
}

void BaseText_Frame::AppendString(std::string& body, const std::optional<std::u16string>& text) const {
  if (Unicode) {
    AppendUtf16(body, text);
  } else {
    AppendLatin1(body, text);
  }
}
