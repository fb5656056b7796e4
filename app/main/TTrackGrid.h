#pragma once
// The track grid: a table of six columns under a header row, one row per track, whole
// rows selected. It draws nothing itself (a GridCellPainter does) and hands the mouse
// and the keys the main window acts on to its handlers.
#include <functional>

#include <QTableWidget>

class TTrackGrid : public QTableWidget {
  Q_OBJECT

public:
  explicit TTrackGrid(QWidget* parent);

  // Positions are in the grid's cell coordinates (its viewport).
  std::function<void(Qt::MouseButton, const QPoint&)> OnMouseDown;
  std::function<void(Qt::MouseButton, const QPoint&)> OnMouseUp;
  // After a left-button release, with the mouse's position then.
  std::function<void(const QPoint&)> OnClick;
  std::function<void(const QPoint&)> OnDblClick;
  // Space and Enter; every other key goes on to the table.
  std::function<void(int key)> OnKeyPress;
  std::function<void()> OnResize;
  // After the user sized a column with the mouse.
  std::function<void()> OnHeaderRelease;

  // The width the columns share: the cell area's width (without a vertical scroll bar);
  // before the grid is first shown, its width inside the frame as its layout gave it.
  int ClientWidth() const;

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};
