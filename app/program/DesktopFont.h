#pragma once
// The desktop's own user-interface font: the program's default font, used until the
// user chooses another (the faces the language files name are Windows ones).
#include <string>

struct DesktopFont {
  std::u16string Name;
  int Size = 0;  // points, within the sizes the font menu offers
};

DesktopFont DesktopUiFont();
