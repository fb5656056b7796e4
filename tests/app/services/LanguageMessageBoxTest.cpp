// A message built by the text manager, shown in a real Qt box and answered by a timer.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "app/services/QtMessageBoxService.h"
#include "language/Language.h"
#include "platform/MessageBoxService.h"
#include "tests/common/TestSupport.h"

TEST(LanguageMessageBox, RealBoxShowsTheFormattedMessageAndReturnsTheAnswer) {
  testsupport::TempDir dir;
  Language language(LanguageSetup{dir.u16("") , u"Korvalin v0.6b12", nullptr});

  QtMessageBoxService service;
  // The service lives on this test's stack, so the previous one is put back before the function
  // ends and leaves a dangling pointer.
  MessageBoxService* previous = GetMessageBoxService();
  SetMessageBoxService(&service);

  QString caption, text;
  Qt::TextFormat format = Qt::AutoText;
  // ShowMessage blocks until the box is answered, so the answer is queued first and runs inside
  // the box's own event loop.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    caption = box->windowTitle();
    text = box->text();
    format = box->textFormat();
    box->button(QMessageBox::Yes)->click();
  });
  // The inserted name contains %n, %a, %t and tags; all must come out unchanged, neither filled in
  // again nor read as markup. Type 52 is 48 (warning) plus 4 (Yes and No).
  const int answer = language.ShowMessage(nullptr, u"MaskDel", 52, {u"Default", u"<b>(%n) [%a] %t</b>"});
  SetMessageBoxService(previous);

  EXPECT_EQ(answer, MB_ANSWER_YES);
  EXPECT_EQ(caption, QString("Korvalin v0.6b12"));
  EXPECT_EQ(text, QString("Are you sure you want to delete this mask?\n\nDefault:\n<b>(%n) [%a] %t</b>"));
  EXPECT_EQ(format, Qt::PlainText);
}
