/*
 * Draws a small picture for each log level with QPainter, so no image files are needed.
 * LogSeverityIcon builds the set once, on its first call, and then hands out copies that share the
 * same image data.
 */
#include "app/log/LogSeverityIcons.h"

#include <array>

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSize = 16;

QPixmap DrawSeverity(int level) {
  QPixmap picture(kSize, kSize);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // The box runs from 1.5 to 14.5, which leaves room for the outline and its smoothed edge within
  // the 16 pixels.
  const QRectF round(1.5, 1.5, 13, 13);
  QFont font(u"Sans"_s);
  font.setBold(true);
  font.setPixelSize(11);
  painter.setFont(font);
  switch (level) {
    case 1:  // information: a blue disc with an "i"
      painter.setPen(QColor(0x1F, 0x4E, 0x9C));
      painter.setBrush(QColor(0x3A, 0x7B, 0xD5));
      painter.drawEllipse(round);
      painter.setPen(Qt::white);
      painter.drawText(round, Qt::AlignCenter, u"i"_s);
      break;
    case 2: {  // warning: a yellow triangle with "!"
      const QPolygonF triangle({QPointF(8, 1.5), QPointF(14.5, 14.5), QPointF(1.5, 14.5)});
      painter.setPen(QColor(0x9C, 0x6B, 0x00));
      painter.setBrush(QColor(0xF5, 0xC2, 0x11));
      painter.drawPolygon(triangle);
      painter.setPen(Qt::black);
      // The text box starts lower than the triangle's tip, so the mark sits in the wider part.
      painter.drawText(QRectF(1.5, 4, 13, 11), Qt::AlignCenter, u"!"_s);
      break;
    }
    case 3:  // error: a red disc with a white cross
      painter.setPen(QColor(0x8E, 0x1B, 0x1B));
      painter.setBrush(QColor(0xD6, 0x2E, 0x2E));
      painter.drawEllipse(round);
      painter.setPen(QPen(Qt::white, 2));
      painter.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
      painter.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
      break;
    default:  // other: a grey dot
      painter.setPen(QColor(0x60, 0x60, 0x60));
      painter.setBrush(QColor(0xA0, 0xA0, 0xA0));
      // Centred like the discs: 4.5 plus half of 7 is 8, the middle of the picture.
      painter.drawEllipse(QRectF(4.5, 4.5, 7, 7));
      break;
  }
  return picture;
}

}  // namespace

QIcon LogSeverityIcon(int level) {
  // Must not run before the QGuiApplication exists, as pixmaps need it; a local static delays the
  // drawing until the first call.
  static const std::array<QIcon, 4> icons = {QIcon(DrawSeverity(0)), QIcon(DrawSeverity(1)), QIcon(DrawSeverity(2)),
                                             QIcon(DrawSeverity(3))};
  return icons[level >= 0 && level <= 3 ? level : 0];
}
