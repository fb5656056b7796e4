#pragma once
// A label that reports a click of the left mouse button and shows a hand cursor over it,
// for help lines that open the tutorial.
#include <QLabel>

class ClickableLabel : public QLabel {
  Q_OBJECT

public:
  explicit ClickableLabel(QWidget* parent = nullptr);

signals:
  void clicked();

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};
