#pragma once
// Draws every cell of the track grid: the row's background (highlighted while the grid
// is enabled, greyed while not, its text readable either way), the texts with the grid's
// alignment, and in column 0 the check picture of the track's flag.
#include <array>
#include <functional>
#include <optional>

#include <QPixmap>
#include <QStyledItemDelegate>

#include "app/main/GridRules.h"

class GridCellPainter : public QStyledItemDelegate {
  Q_OBJECT

public:
  // `flagOfRow` gives the flag of a data row's track (0-based), nothing when the row has none.
  GridCellPainter(QObject* parent, std::function<std::optional<bool>(int row)> flagOfRow);

  // The pictures, in the order of CheckPicture.
  void SetPictures(const std::array<QPixmap, 4>& pictures) { pictures_ = pictures; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Columns 2 and 3 (performer and title) are left-aligned, 3 pixels in; the others centred.
  static Qt::Alignment AlignmentOfColumn(int column);
  static constexpr int TextIndent = 3;

  // The selected row's colours: the highlight while the grid is enabled, grey while not,
  // with a text colour that stays readable on it.
  static QColor SelectedRowBackground(const QPalette& palette, bool enabled);
  static QColor TextOnSelectedRow(const QPalette& palette, bool enabled);
  // The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
  static double Contrast(const QColor& a, const QColor& b);

private:
  std::function<std::optional<bool>(int)> flagOfRow_;
  std::array<QPixmap, 4> pictures_;
};
