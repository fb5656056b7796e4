#pragma once
// A language's flag as a picture: its bitmap file, or the program's own "no flag" picture
// when the language has none or the file cannot be read.
#include <string>

#include <QPixmap>

QPixmap FlagPicture(const std::u16string& file);
// The picture shown for a language without a flag.
QPixmap NoFlagPicture();
