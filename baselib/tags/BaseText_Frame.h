#pragma once
// A frame whose strings are written in one of two encodings, chosen per frame by its
// encoding byte: 0 code page 1252, 1 UTF-16 with a byte-order mark.
#include <optional>
#include <string>
#include <string_view>

#include "baselib/tags/Base_Frame.h"

class BaseText_Frame : public Base_Frame {
public:
  BaseText_Frame(std::string_view id, bool unicode, FrameFlags flags)
      : Base_Frame(id, flags), Unicode(unicode ? 1 : 0) {}

  bool GetUnicode() const { return Unicode != 0; }
  // A new choice drops the rendering.
  void SetUnicode(bool unicode);

protected:
  // Stores a copy of text (an empty text stays an empty string, no text stays absent);
  // a change drops the rendering.
  void SetString(std::optional<std::u16string>& field, const std::optional<std::u16string_view>& text);
  // Reads the encoding byte at the start of a body: 1 means UTF-16, anything else, or
  // no byte at all, code page 1252.
  void ReadEncoding(FrameCursor& body);
  // The encoding byte and a string in the frame's encoding.
  void AppendEncoding(std::string& body) const { body.push_back(Unicode ? '\1' : '\0'); }
  void AppendString(std::string& body, const std::optional<std::u16string>& text) const;

private:
  uint8_t Unicode;
};
