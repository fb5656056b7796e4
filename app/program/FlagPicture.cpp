#include "app/program/FlagPicture.h"

#include <QPainter>

#include "app/program/QtText.h"

QPixmap NoFlagPicture() {
  // A grey field with a thin frame and a diagonal, the size of the usual flags.
  QPixmap picture(18, 12);
  picture.fill(Qt::lightGray);
  QPainter painter(&picture);
  painter.setPen(Qt::darkGray);
  painter.drawRect(0, 0, picture.width() - 1, picture.height() - 1);
  painter.drawLine(0, picture.height() - 1, picture.width() - 1, 0);
  return picture;
}

QPixmap FlagPicture(const std::u16string& file) {
  QPixmap flag;
  if (!file.empty()) flag.load(ToQString(file));
  return flag.isNull() ? NoFlagPicture() : flag;
}
