/*
 * Paints grid cells in one pass: paint settles whether the row is selected and the view enabled,
 * fills the background, then draws either the check picture or the text. The flag is fetched
 * through the callback at paint time, so a changed flag shows at the next repaint. The static
 * colour helpers take everything from the palette and the enabled state, and Contrast decides
 * between text colours where the palette's own disabled pair could be too faint.
 */
#include "app/main/GridCellPainter.h"

#include <QAbstractItemView>
#include <QPainter>

#include <algorithm>
#include <cmath>

GridCellPainter::GridCellPainter(QObject* parent, std::function<std::optional<bool>(int row)> flagOfRow)
    : QStyledItemDelegate(parent), flagOfRow_(std::move(flagOfRow)) {}

Qt::Alignment GridCellPainter::AlignmentOfColumn(int column) {
  if (column == 2 || column == 3) return Qt::AlignLeft | Qt::AlignVCenter;
  return Qt::AlignCenter;
}

namespace {

// Relative luminance and contrast ratio of two colours, as accessibility guidelines
// measure them (1 for the same colour, 21 for black on white).
double Luminance(const QColor& color) {
  const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

}  // namespace

// The 0.05 added to both luminances keeps the division defined for black. White on black gives (1
// + 0.05) / (0 + 0.05) = 21, and the order of the arguments does not matter.
double GridCellPainter::Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor GridCellPainter::SelectedRowBackground(const QPalette& palette, bool enabled) {
  return enabled ? palette.color(QPalette::Active, QPalette::Highlight) : palette.color(QPalette::Disabled, QPalette::Mid);
}

QColor GridCellPainter::TextOnSelectedRow(const QPalette& palette, bool enabled) {
  if (enabled) return palette.color(QPalette::Active, QPalette::HighlightedText);
  // The disabled text colour is grey, and so is the row: the current track stays readable
  // in whichever of the palette's text colours stands out most from it.
  const QColor background = SelectedRowBackground(palette, enabled);
  QColor best = palette.color(QPalette::Disabled, QPalette::Text);
  // The comparison is strict, so on a tie the earlier colour wins, starting with the disabled text
  // colour.
  for (const QColor& candidate : {palette.color(QPalette::Active, QPalette::Text),
                                  palette.color(QPalette::Active, QPalette::HighlightedText),
                                  palette.color(QPalette::Active, QPalette::Base)})
    if (Contrast(candidate, background) > Contrast(best, background)) best = candidate;
  return best;
}

void GridCellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  const bool enabled = view == nullptr || view->isEnabled();
  // A cell also counts as selected when it shares the current cell's row, so the whole row is
  // highlighted even if the view selects single cells.
  const bool selected =
      (option.state & QStyle::State_Selected) != 0 ||
      (view != nullptr && view->currentIndex().isValid() && view->currentIndex().row() == index.row());
  const QPalette& palette = option.palette;

  QColor background = palette.color(QPalette::Active, QPalette::Base);
  if (selected) background = SelectedRowBackground(palette, enabled);
  painter->save();
  painter->fillRect(option.rect, background);

  if (index.column() == 0) {
    // A missing callback is treated like a row without a flag.
    const std::optional<bool> flag = flagOfRow_ ? flagOfRow_(index.row()) : std::nullopt;
    const QPixmap& picture =
        pictures_[static_cast<size_t>(CheckPictureFor(flag.has_value(), flag.value_or(false), enabled))];
    if (!picture.isNull()) {
      // The size is taken in device-independent pixels, the unit of option.rect, so a
      // high-resolution picture is still centred. A picture 16 wide in a cell 30 wide starts 7
      // pixels in.
      const QSize size = picture.deviceIndependentSize().toSize();
      const QPoint corner(option.rect.left() + (option.rect.width() - size.width()) / 2,
                          option.rect.top() + (option.rect.height() - size.height()) / 2);
      painter->drawPixmap(corner, picture);
    }
    painter->restore();
    return;
  }

  QColor text = palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text);
  if (selected) text = TextOnSelectedRow(palette, enabled);
  painter->setPen(text);
  painter->setFont(option.font);
  QRect area = option.rect;
  // The indent comes off before the text is elided, so the cut fits the room that is left: a cell
  // 153 wide gives the text 150.
  if (AlignmentOfColumn(index.column()) & Qt::AlignLeft) area.adjust(TextIndent, 0, 0, 0);
  painter->setClipRect(option.rect);
  // A text wider than its cell ends with "…", so a cut is never taken for the whole.
  const QString shown =
      painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, area.width());
  painter->drawText(area, static_cast<int>(AlignmentOfColumn(index.column())), shown);
  painter->restore();
}
