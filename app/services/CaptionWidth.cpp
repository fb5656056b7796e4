#include "app/services/CaptionWidth.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>

namespace {

// The title bar's own parts beside the caption: the window icon and up to three buttons
// (minimise, maximise, close), each about a square of the bar's height.
constexpr int kTitleBarSquares = 4;
constexpr int kTitleBarPadding = 16;
// The window frame's left and right edges, which the window system adds on the screen.
constexpr int kFrameEdges = 16;

QFont TitleFont(const QWidget& window) {
  // Title bars are drawn bold, at least at the size of the window's own text.
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setPointSizeF(std::max(font.pointSizeF(), window.font().pointSizeF()));
  font.setBold(true);
  return font;
}

}  // namespace

int CaptionWidth(const QWidget& window, const QString& caption) {
  const QFontMetrics metrics(TitleFont(window));
  const int bar = std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window), metrics.height() + 8);
  const int wanted = metrics.horizontalAdvance(caption) + kTitleBarSquares * bar + kTitleBarPadding;
  const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return wanted;
  return std::min(wanted, screen->availableGeometry().width() - kFrameEdges);
}

void WidenForCaption(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  const int width = CaptionWidth(box, box.windowTitle());
  const QMargins margins = grid->contentsMargins();
  grid->addItem(new QSpacerItem(width - margins.left() - margins.right(), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                grid->rowCount(), 0, 1, grid->columnCount());
}
