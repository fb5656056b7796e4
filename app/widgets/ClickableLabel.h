#pragma once
// A label that reports a click of the left mouse button and shows a hand cursor over it,
// for help lines that open the tutorial and for links; it also reports the mouse coming
// over it and leaving it, for links that change their look meanwhile.
#include <QLabel>

class ClickableLabel : public QLabel {
  Q_OBJECT

public:
  explicit ClickableLabel(QWidget* parent = nullptr);

signals:
  void clicked();
  void entered();
  void left();

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
};
