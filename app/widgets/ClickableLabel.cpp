/*
 * Turns a label's mouse events into signals, each sent before QLabel handles the event itself.
 */
#include "app/widgets/ClickableLabel.h"

#include <QMouseEvent>

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing the button after dragging off the label gives no click.
  if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint())) emit clicked();
  QLabel::mouseReleaseEvent(event);
}

void ClickableLabel::enterEvent(QEnterEvent* event) {
  emit entered();
  QLabel::enterEvent(event);
}

void ClickableLabel::leaveEvent(QEvent* event) {
  emit left();
  QLabel::leaveEvent(event);
}
