#include "app/program/DesktopFont.h"

#include <algorithm>

#include <QFont>
#include <QFontDatabase>

#include "app/program/QtText.h"
#include "app/settings/MainSettings.h"

DesktopFont DesktopUiFont() {
  const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  // A size the theme gives in pixels only reads as -1 points: the middle of the range then.
  const int points = font.pointSize() > 0 ? font.pointSize() : 10;
  return {FromQString(font.family()), std::clamp(points, MainSettings::MinFontSize, MainSettings::MaxFontSize)};
}
