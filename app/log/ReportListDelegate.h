#pragma once
// The cells of a report-style list: grid lines along each cell's bottom and trailing
// edge, and a tip when the mouse rests on a cell: the cell's own tip, else the whole text
// of a cell too narrow for it.
#include <QStyledItemDelegate>

class ReportListDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
};
