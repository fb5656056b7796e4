#include "app/log/ReportListDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

using namespace Qt::StringLiterals;

void ReportListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  painter->save();
  painter->setPen(option.palette.color(QPalette::Midlight));
  const QRect cell = option.rect;
  painter->drawLine(cell.bottomLeft(), cell.bottomRight());
  if (option.direction == Qt::RightToLeft) {
    painter->drawLine(cell.topLeft(), cell.bottomLeft());
  } else {
    painter->drawLine(cell.topRight(), cell.bottomRight());
  }
  painter->restore();
}

bool ReportListDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
  if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip) {
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  }
  // A cell's own tip always; else its text when the cell is too narrow for it.
  QString text = index.data(Qt::ToolTipRole).toString();
  if (text.isEmpty() && sizeHint(option, index).width() > view->visualRect(index).width())
    text = index.data(Qt::DisplayRole).toString();
  if (text.isEmpty()) {
    QToolTip::hideText();
    return true;
  }
  // As rich text, so that a long text (a path) wraps within the screen; shown as it stands.
  QToolTip::showText(event->globalPos(), u"<p style='white-space:pre-wrap'>"_s + text.toHtmlEscaped() + u"</p>"_s, view);
  return true;
}
