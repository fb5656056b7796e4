/*
 * Sets up a read-only table with whole-row selection and turns its mouse, key, resize and header
 * events into calls of optional handlers. The event overrides let the table do its own work before
 * they call a handler, so a handler finds the selection already updated; Space and Enter are the
 * exception and bypass the table. A handler that is not set is skipped.
 */
#include "app/main/TTrackGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

TTrackGrid::TTrackGrid(QWidget* parent) : QTableWidget(parent) {
  setObjectName(QStringLiteral("Grid"));
  setSelectionBehavior(SelectRows);
  setSelectionMode(SingleSelection);
  setEditTriggers(NoEditTriggers);
  // Tab then leaves the grid for the next control instead of walking through the cells.
  setTabKeyNavigation(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  verticalHeader()->hide();
  // ClientWidth multiplies the row count by this size, so its estimate holds only while the rows
  // keep the default height.
  verticalHeader()->setDefaultSectionSize(20);
  verticalHeader()->setMinimumSectionSize(20);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setMinimumSectionSize(1);
  // Mouse events on a header arrive at its viewport, so a filter on the header itself would miss
  // them.
  horizontalHeader()->viewport()->installEventFilter(this);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TTrackGrid::mousePressEvent(QMouseEvent* event) {
  QTableWidget::mousePressEvent(event);
  if (OnMouseDown) OnMouseDown(event->button(), event->position().toPoint());
}

void TTrackGrid::mouseReleaseEvent(QMouseEvent* event) {
  QTableWidget::mouseReleaseEvent(event);
  // The click comes before OnMouseUp, and the place of the press is not compared with that of the
  // release.
  if (event->button() == Qt::LeftButton && OnClick) OnClick(event->position().toPoint());
  if (OnMouseUp) OnMouseUp(event->button(), event->position().toPoint());
}

void TTrackGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableWidget::mouseDoubleClickEvent(event);
  // Qt sends press, release, double click, release, so OnClick runs before this handler and again
  // after it.
  if (event->button() == Qt::LeftButton && OnDblClick) OnDblClick(event->position().toPoint());
}

void TTrackGrid::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
    if (OnKeyPress) OnKeyPress(key);
    // The key ends here even when no handler is set.
    event->accept();
    return;
  }
  QTableWidget::keyPressEvent(event);
}

int TTrackGrid::ClientWidth() const {
  if (isVisible()) return viewport()->width();
  // Not laid out on screen yet: the frame's inside, less the vertical scroll bar that
  // the rows will need.
  int inside = width() - 2 * frameWidth();
  // With 30 rows of 20 pixels and a header of 24 this is 624; in a grid 400 high with a frame of
  // 1, that exceeds 398, so the scroll bar's width comes off.
  const int rowsHeight = rowCount() * verticalHeader()->defaultSectionSize() + horizontalHeader()->sizeHint().height();
  if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && rowsHeight > height() - 2 * frameWidth())
    inside -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  return inside;
}

bool TTrackGrid::viewportEvent(QEvent* event) {
  const bool handled = QTableWidget::viewportEvent(event);
  // The cell area also narrows when the vertical scroll bar appears.
  if (event->type() == QEvent::Resize && OnResize) OnResize();
  return handled;
}

bool TTrackGrid::eventFilter(QObject* watched, QEvent* event) {
  // A filter runs before the header handles the release itself. Any button's release counts,
  // whether or not a column was sized.
  if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonRelease && OnHeaderRelease) {
    const bool handled = QTableWidget::eventFilter(watched, event);
    OnHeaderRelease();
    return handled;
  }
  return QTableWidget::eventFilter(watched, event);
}
