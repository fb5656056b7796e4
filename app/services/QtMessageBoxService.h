#pragma once
// Message boxes as plain-text QMessageBox windows. The box type is the Windows style
// the program uses: the low four bits choose the buttons (0 OK, 1 OK/Cancel, 3 Yes/No/
// Cancel, 4 Yes/No, 5 Retry/Cancel), the next four the icon (16 error, 32 question,
// 48 warning, 64 information), 4096 makes the box stay in front of every window.
// The answer is the Windows button number (1 OK, 2 Cancel, 4 Retry, 6 Yes, 7 No).
#include <QList>
#include <QMessageBox>

#include "platform/MessageBoxService.h"

class QtMessageBoxService : public MessageBoxService {
public:
  // Must be called on the user-interface thread (see UiThreadMessageBoxService).
  int Show(void* owner, const std::u16string& caption, const std::u16string& text, int type) override;

  // The parts of a box type, for the box and for tests.
  static QMessageBox::Icon IconOfType(int type);
  static QList<QMessageBox::StandardButton> ButtonOrderOfType(int type);  // in Windows order
  static int AnswerOfButton(QMessageBox::StandardButton button);
};

// The program's message boxes: Qt boxes, shown on the user-interface thread whichever
// thread asks (the entry point installs this with SetMessageBoxService).
MessageBoxService& ProgramMessageBoxes();
