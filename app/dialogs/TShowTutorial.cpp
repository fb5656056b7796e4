#include "app/dialogs/TShowTutorial.h"

#include <algorithm>

#include <QBitmap>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

constexpr double kInactiveOpacity = 128.0 / 255.0;
constexpr QSize kDesignSize(705, 543);
constexpr QSize kCloseSize(26, 28);
// How far below the top of the owner's client area (below its title bar) the window
// starts.
constexpr int kBelowTitleBar = 40;

// The close glyph: a red cross on a light square.
QIcon CloseGlyph() {
  QPixmap glyph(16, 16);
  glyph.fill(Qt::transparent);
  QPainter painter(&glyph);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0xB0, 0x10, 0x10), 2.5, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(4, 4), QPointF(12, 12));
  painter.drawLine(QPointF(12, 4), QPointF(4, 12));
  return QIcon(glyph);
}

}  // namespace

TShowTutorial::TShowTutorial(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      Image(new QLabel(this)),
      BTN_Close(new QToolButton(this)) {
  setObjectName(u"ShowTutorial"_s);
  setWindowTitle(u"File Mask Tutorial"_s);
  setAttribute(Qt::WA_DeleteOnClose);
  QPalette green = palette();
  green.setColor(QPalette::Window, QColor(0, 128, 0));
  setPalette(green);
  setAutoFillBackground(true);
  resize(kDesignSize);

  Image->setObjectName(u"Image"_s);
  Image->setPixmap(QPixmap(QString::fromLatin1(PicturePath)));
  Image->setCursor(Qt::SizeAllCursor);
  Image->installEventFilter(this);

  BTN_Close->setObjectName(u"BTN_Close"_s);
  BTN_Close->setIcon(CloseGlyph());
  BTN_Close->setAutoRaise(true);
  BTN_Close->resize(kCloseSize);
  connect(BTN_Close, &QToolButton::clicked, this, &QWidget::close);
}

void TShowTutorial::showEvent(QShowEvent* event) {
  const QPixmap picture = Image->pixmap();
  if (!picture.isNull()) resize(picture.size());
  Image->setGeometry(rect());
  // Anchored to the top right corner.
  BTN_Close->move(width() - kCloseSize.width(), 2);
  BTN_Close->raise();

  // The picture's bottom-left colour is not drawn, so the desktop shows through there.
  if (!picture.isNull()) {
    const QColor seeThrough = picture.toImage().pixelColor(0, picture.height() - 1);
    QRegion shown(QBitmap::fromPixmap(picture.createMaskFromColor(seeThrough, Qt::MaskInColor)));
    setMask(shown.united(BTN_Close->geometry()));
  }

  // Centred across its owner but clear of the owner's title bar, so that its close
  // button never lies just below the owner's own and a slightly high click closes
  // nothing else; within the screen.
  if (const QWidget* owner = parentWidget()) {
    const QWidget* form = owner->window();
    QRect place = geometry();
    place.moveCenter(form->frameGeometry().center());
    place.moveTop(form->geometry().top() + kBelowTitleBar);
    if (const QScreen* shown = form->screen()) {
      const QRect room = shown->availableGeometry();
      place.moveLeft(std::clamp(place.left(), room.left(), std::max(room.left(), room.right() - place.width() + 1)));
      place.moveTop(std::clamp(place.top(), room.top(), std::max(room.top(), room.bottom() - place.height() + 1)));
    }
    move(place.topLeft());
  }
  QWidget::showEvent(event);
}

void TShowTutorial::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TShowTutorial::FormActivate() { setWindowOpacity(1.0); }

void TShowTutorial::FormDeactivate() { setWindowOpacity(kInactiveOpacity); }

void TShowTutorial::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) {
    if (isActiveWindow()) {
      FormActivate();
    } else {
      FormDeactivate();
    }
  }
  QWidget::changeEvent(event);
}

bool TShowTutorial::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image) {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        Dragging = true;
        DragX = at.x();
        DragY = at.y();
        return true;
      }
      case QEvent::MouseMove:
        if (Dragging) {
          // The picture moves with the window, so the point under the mouse stays.
          const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
          move(x() + at.x() - DragX, y() + at.y() - DragY);
        }
        return true;
      case QEvent::MouseButtonRelease: Dragging = false; return true;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

TShowTutorial* ShowTutorialWindow(QWidget* owner) {
  auto* tutorial = new TShowTutorial(owner);
  tutorial->show();
  // Made the active window, so that Escape reaches it and not the window that asked for it
  // (from the modal mask editor, Escape would close the editor instead).
  tutorial->raise();
  tutorial->activateWindow();
  return tutorial;
}
