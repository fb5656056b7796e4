/*
 * Turns a Windows box type into a QMessageBox, runs it and turns the pressed button back into a
 * Windows answer number. Show takes the icon and buttons from the two type functions, settles the
 * default and closing buttons before exec, and passes the result to AnswerOfButton.
 * ProgramMessageBoxes wraps this service in one that moves the call to the user-interface thread,
 * because Qt widgets may be used only there.
 */
#include "app/services/QtMessageBoxService.h"

#include "app/program/QtText.h"
#include "app/services/CaptionWidth.h"
#include "app/services/UiThreadMessageBoxService.h"

#include <QString>
#include <QWidget>

namespace {
constexpr int MB_ANSWER_CANCEL = 2;
constexpr int MB_ANSWER_RETRY = 4;

}  // namespace

QMessageBox::Icon QtMessageBoxService::IconOfType(int type) {
  // For type 0x34 the mask leaves 0x30, a warning; the low digit 4 separately picks Yes and No.
  switch (type & 0xF0) {
    case 0x10: return QMessageBox::Critical;
    case 0x20: return QMessageBox::Question;
    case 0x30: return QMessageBox::Warning;
    case 0x40: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

QList<QMessageBox::StandardButton> QtMessageBoxService::ButtonOrderOfType(int type) {
  switch (type & 0x0F) {
    case 1: return {QMessageBox::Ok, QMessageBox::Cancel};
    case 3: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case 4: return {QMessageBox::Yes, QMessageBox::No};
    case 5: return {QMessageBox::Retry, QMessageBox::Cancel};
    // Any other number gets a lone OK button, so the list is never empty and Show can index it.
    default: return {QMessageBox::Ok};
  }
}

int QtMessageBoxService::AnswerOfButton(QMessageBox::StandardButton button) {
  switch (button) {
    case QMessageBox::Yes: return MB_ANSWER_YES;
    case QMessageBox::No: return MB_ANSWER_NO;
    case QMessageBox::Cancel: return MB_ANSWER_CANCEL;
    case QMessageBox::Retry: return MB_ANSWER_RETRY;
    default: return MB_ANSWER_OK;
  }
}

int QtMessageBoxService::Show(void* owner, const std::u16string& caption, const std::u16string& text, int type) {
  // The list is kept beside the flags because flags have no order, and the default button is
  // chosen by position.
  const QList<QMessageBox::StandardButton> order = ButtonOrderOfType(type);
  QMessageBox::StandardButtons buttons;
  for (QMessageBox::StandardButton button : order) buttons |= button;

  QMessageBox box(IconOfType(type), ToQString(caption), ToQString(text), buttons, static_cast<QWidget*>(owner));
  box.setTextFormat(Qt::PlainText);
  // A box's text (a path, an address) can be selected and copied.
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  if (type & MB_SYSTEMMODAL) {
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
  }
  // The first button is the default unless the type names the second (256) or third (512).
  const qsizetype defaultIndex = qMin<qsizetype>((type >> 8) & 0x0F, order.size() - 1);
  // Type 0x104 gives index 1, so No is the default of Yes and No; 0x304 gives 3, which is cut to
  // 1.
  box.setDefaultButton(order[defaultIndex]);
  // Closing the box counts as Cancel where there is one, else as No, else as OK.
  const QMessageBox::StandardButton closing = buttons & QMessageBox::Cancel ? QMessageBox::Cancel
                                              : buttons & QMessageBox::No   ? QMessageBox::No
                                                                            : QMessageBox::Ok;
  box.setEscapeButton(closing);
  // Small boxes would otherwise have their caption cut by the title bar.
  WidenForCaption(box);
  auto button = static_cast<QMessageBox::StandardButton>(box.exec());
  // A result that is not one of the box's buttons counts as closing it.
  if (!(buttons & button)) button = closing;
  return AnswerOfButton(button);
}

MessageBoxService& ProgramMessageBoxes() {
  static QtMessageBoxService qtBoxes;
  // Declared after its target, so it is destroyed first and its reference stays valid throughout.
  static UiThreadMessageBoxService boxes(qtBoxes);
  return boxes;
}
