#pragma once
// What the application hands to the text manager at start.
#include <functional>
#include <string>

struct LanguageSetup {
  std::u16string AppDir;    // the program's folder, ending in '/'
  std::u16string AppTitle;  // the caption of a message box without a caption key
  // Sets the application's reading order (0..3) when a language is loaded.
  std::function<void(int)> ApplyReadingOrder;
};
