#include "app/log/ReportListDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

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
  const QString text = index.data(Qt::DisplayRole).toString();
  if (sizeHint(option, index).width() > view->visualRect(index).width()) {
    QToolTip::showText(event->globalPos(), text, view);
  } else {
    QToolTip::hideText();
  }
  return true;
}
