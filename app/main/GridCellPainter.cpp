#include "app/main/GridCellPainter.h"

#include <QAbstractItemView>
#include <QPainter>

GridCellPainter::GridCellPainter(QObject* parent, std::function<std::optional<bool>(int row)> flagOfRow)
    : QStyledItemDelegate(parent), flagOfRow_(std::move(flagOfRow)) {}

Qt::Alignment GridCellPainter::AlignmentOfColumn(int column) {
  if (column == 2 || column == 3) return Qt::AlignLeft | Qt::AlignVCenter;
  return Qt::AlignCenter;
}

void GridCellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  const bool enabled = view == nullptr || view->isEnabled();
  const bool selected =
      (option.state & QStyle::State_Selected) != 0 ||
      (view != nullptr && view->currentIndex().isValid() && view->currentIndex().row() == index.row());
  const QPalette& palette = option.palette;

  QColor background = palette.color(QPalette::Active, QPalette::Base);
  if (selected) {
    background = enabled ? palette.color(QPalette::Active, QPalette::Highlight)
                         : palette.color(QPalette::Disabled, QPalette::Mid);
  }
  painter->save();
  painter->fillRect(option.rect, background);

  if (index.column() == 0) {
    const std::optional<bool> flag = flagOfRow_ ? flagOfRow_(index.row()) : std::nullopt;
    const QPixmap& picture =
        pictures_[static_cast<size_t>(CheckPictureFor(flag.has_value(), flag.value_or(false), enabled))];
    if (!picture.isNull()) {
      const QSize size = picture.deviceIndependentSize().toSize();
      const QPoint corner(option.rect.left() + (option.rect.width() - size.width()) / 2,
                          option.rect.top() + (option.rect.height() - size.height()) / 2);
      painter->drawPixmap(corner, picture);
    }
    painter->restore();
    return;
  }

  QColor text = palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text);
  if (selected && enabled) text = palette.color(QPalette::Active, QPalette::HighlightedText);
  painter->setPen(text);
  painter->setFont(option.font);
  QRect area = option.rect;
  if (AlignmentOfColumn(index.column()) & Qt::AlignLeft) area.adjust(TextIndent, 0, 0, 0);
  painter->setClipRect(option.rect);
  // A text wider than its cell ends with "…", so a cut is never taken for the whole.
  const QString shown =
      painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, area.width());
  painter->drawText(area, static_cast<int>(AlignmentOfColumn(index.column())), shown);
  painter->restore();
}
