#pragma once
// A message text as the translation window previews it: its placeholders filled with
// the sample number r (0..32767) and "A STRING", and CR LF turned into "\n".
#include <string>
#include <string_view>

std::u16string PreviewText(std::u16string_view text, int r);
