/*
 * Draws small pictures in code, so that no image files are needed for them. Most functions start
 * from a transparent pixmap, paint filled shapes from back to front with smoothed edges and return
 * the result by value. The link pictures pass their colours through Ink, so one drawing serves
 * both the enabled and the disabled look. Nothing is cached: each call paints anew, and as pixmaps
 * are used, a QApplication must exist first.
 */
#include "app/about/AboutPictures.h"

#include <array>

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>

namespace {

// Side of the square link pictures; the coordinates in their drawings are fixed for 16, so
// changing this alone does not scale them.
constexpr int kLinkPicture = 16;

QPixmap Blank(int width, int height) {
  QPixmap picture(width, height);
  // A new QPixmap holds undefined pixels, so it must be filled before anything is painted on it.
  picture.fill(Qt::transparent);
  return picture;
}

// The disabled look: pale shapes keep a pale grey and dark lines a darker one.
QColor Ink(bool enabled, QColor colour) {
  if (enabled) return colour;
  // The split is by HSL lightness, the mean of the largest and smallest channel. The house wall
  // F0E0B0 has 208 and turns pale, while its roof D05030 has 128 and turns darker, so the shapes
  // stay distinct.
  return colour.lightness() > 160 ? QColor(0xE4, 0xE4, 0xE4) : QColor(0xA0, 0xA0, 0xA0);
}

}  // namespace

QPixmap AboutBackTile() {
  // A pale paper with a faint diagonal weave, so that the tiling shows no seams.
  QPixmap tile(32, 32);
  tile.fill(QColor(0xF4, 0xF1, 0xE8));
  QPainter painter(&tile);
  painter.setPen(QColor(0xEA, 0xE5, 0xD6));
  // The lines run at 45 degrees, and their spacing of 8 divides the tile's 32. The line from
  // offset 24 leaves the right edge at height 8, where the line from -8 enters the next tile on
  // the left. Starting at -32 covers the lower left half.
  for (int offset = -32; offset < 32; offset += 8) painter.drawLine(offset, 0, offset + 32, 32);
  return tile;
}

QPixmap HomePicture(bool enabled) {
  QPixmap picture = Blank(kLinkPicture, kLinkPicture);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Ink(enabled, QColor(0x80, 0x30, 0x20)), 1.2));
  painter.setBrush(Ink(enabled, QColor(0xD0, 0x50, 0x30)));
  painter.drawPolygon(QPolygonF({QPointF(1.5, 8), QPointF(8, 1.5), QPointF(14.5, 8)}));
  painter.setBrush(Ink(enabled, QColor(0xF0, 0xE0, 0xB0)));
  painter.drawRect(QRectF(3.5, 8, 9, 6.5));
  painter.setBrush(Ink(enabled, QColor(0x70, 0x50, 0x30)));
  // The door comes last because each shape covers what was painted before it.
  painter.drawRect(QRectF(7, 10.5, 2.5, 4));
  return picture;
}

QPixmap MailPicture(bool enabled) {
  QPixmap picture = Blank(kLinkPicture, kLinkPicture);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Ink(enabled, QColor(0x20, 0x40, 0x90)), 1.2));
  painter.setBrush(Ink(enabled, QColor(0xE8, 0xF0, 0xFF)));
  painter.drawRect(QRectF(1.5, 3.5, 13, 9));
  painter.drawPolyline(QPolygonF({QPointF(1.5, 3.5), QPointF(8, 9), QPointF(14.5, 3.5)}));
  return picture;
}

QPixmap LocationPicture(bool enabled) {
  QPixmap picture = Blank(kLinkPicture, kLinkPicture);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath pin;
  pin.moveTo(8, 15);
  pin.cubicTo(3, 9, 2.5, 7, 2.5, 6);
  // Qt counts angles anticlockwise from three o'clock, so a sweep of -180 from 180 runs over the
  // top, from (2.5, 6) to (13.5, 6). A positive sweep would pass below and spoil the pin's
  // outline.
  pin.arcTo(QRectF(2.5, 0.5, 11, 11), 180, -180);
  pin.cubicTo(13.5, 7, 13, 9, 8, 15);
  painter.setPen(QPen(Ink(enabled, QColor(0x20, 0x70, 0x30)), 1.2));
  painter.setBrush(Ink(enabled, QColor(0x50, 0xB0, 0x60)));
  painter.drawPath(pin);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPointF(8, 6), 2, 2);
  return picture;
}

QPixmap CoderPicture() {
  QPixmap picture = Blank(kLinkPicture, kLinkPicture);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x50, 0x30, 0x70), 1.2));
  painter.setBrush(QColor(0xB0, 0x90, 0xD0));
  painter.drawEllipse(QPointF(8, 5), 3.5, 3.5);
  // Chord angles are in sixteenths of a degree. The upper half of a circle centred at (8, 15)
  // gives the shoulders below the head.
  painter.drawChord(QRectF(2, 9, 12, 12), 0, 180 * 16);
  return picture;
}

QPixmap DonatePicture() {
  QPixmap picture = Blank(92, 26);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0xC0, 0x80, 0x10), 1));
  painter.setBrush(QColor(0xFF, 0xC4, 0x39));
  // The half-pixel inset puts the 1-wide outline on whole pixels and keeps it inside the 92 by 26
  // picture.
  painter.drawRoundedRect(QRectF(0.5, 0.5, 91, 25), 12, 12);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(13);
  painter.setFont(font);
  painter.setPen(QColor(0x10, 0x30, 0x70));
  painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Donate"));
  return picture;
}

QPixmap PaymentCardPicture(int card) {
  static constexpr std::array<QRgb, 4> kColours = {0xFF1A4B9B, 0xFFE0301E, 0xFF2E8B57, 0xFF6B6B6B};
  QPixmap picture = Blank(36, 24);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
  // The remainder keeps the index inside the table for any number: 5 gives entry 1, and -1 wraps
  // to a huge unsigned value and gives entry 3.
  painter.setBrush(QColor::fromRgba(kColours[static_cast<size_t>(card) % kColours.size()]));
  painter.drawRoundedRect(QRectF(0.5, 0.5, 35, 23), 3, 3);
  painter.setBrush(QColor(0xF0, 0xD0, 0x60));
  painter.drawRect(QRectF(5, 8, 7, 6));
  painter.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 0xC0), 1.5));
  painter.drawLine(QPointF(5, 18), QPointF(30, 18));
  return picture;
}

QPixmap ProgramIconPicture() {
  const QIcon icon = QApplication::windowIcon();
  if (!icon.isNull()) {
    // An icon that is not null can still fail to supply a picture, so both are tested before the
    // drawn one is used.
    const QPixmap picture = icon.pixmap(32, 32);
    if (!picture.isNull()) return picture;
  }
  // A disc cut into slices: what the program does.
  QPixmap picture = Blank(32, 32);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x40, 0x40, 0x50), 1));
  painter.setBrush(QColor(0xC8, 0xD0, 0xE0));
  painter.drawEllipse(QRectF(1.5, 1.5, 29, 29));
  painter.setBrush(QColor(0x60, 0x90, 0xD0));
  // Starts at 30 degrees and spans 60, which ends the slice at twelve o'clock.
  painter.drawPie(QRectF(1.5, 1.5, 29, 29), 30 * 16, 60 * 16);
  painter.setBrush(QColor(0xF4, 0xF1, 0xE8));
  // The hub is painted after the slice so that it covers the slice's tip.
  painter.drawEllipse(QPointF(16, 16), 4, 4);
  return picture;
}
