#pragma once
// The file-mask tutorial: a picture of the main window on which large labels name each
// mask code at the field it stands for. The window has no frame and floats above the
// others; the picture's see-through colour lets the desktop show through; it turns half
// transparent while another window is active, moves when the picture is dragged with
// any button, and closes through the small button in its top right corner or Escape.
#include <QWidget>

class QLabel;
class QToolButton;

class TShowTutorial : public QWidget {
  Q_OBJECT

public:
  // Where the picture comes from: the program's resources.
  static constexpr char PicturePath[] = ":/Tutorial.png";

  // Owned by `owner`, centred across it below its title bar when shown; it deletes
  // itself when closed.
  explicit TShowTutorial(QWidget* owner);

  void FormActivate();    // opaque
  void FormDeactivate();  // half transparent

  QLabel* Image;
  QToolButton* BTN_Close;
  bool Dragging = false;
  int DragX = 0;
  int DragY = 0;

protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Creates a tutorial window owned by the form and shows it, not modal; every call opens
// another one.
TShowTutorial* ShowTutorialWindow(QWidget* owner);
