// The tutorial window: its picture from the resources, its size and place, the close
// button, the see-through colour, dragging with any button, the opacity that follows
// activation, and one new window per request.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>

#include "app/dialogs/TShowTutorial.h"
#include "tests/app/fakes/EventLoop.h"

namespace {

struct Owner {
  Owner() {
    form.setGeometry(60, 40, 700, 520);  // on the offscreen screen
    form.show();
  }
  QWidget form;
};

TEST(TutorialWindowTest, ShowsThePictureAcrossItsOwnerBelowItsTitleBarWithTheCloseButtonTopRight) {
  Owner owner;
  TShowTutorial* tutorial = ShowTutorialWindow(&owner.form);
  ASSERT_NE(tutorial, nullptr);
  testsupport::DrainEvents();
  ASSERT_FALSE(tutorial->Image->pixmap().isNull());  // loaded from the resources
  EXPECT_EQ(tutorial->size(), QSize(640, 430));
  EXPECT_EQ(tutorial->Image->geometry(), tutorial->rect());
  // Centred across the owner, its top (and so its close button) well below the owner's
  // title bar.
  EXPECT_EQ(tutorial->geometry().center().x(), owner.form.frameGeometry().center().x());
  EXPECT_GE(tutorial->geometry().top(), owner.form.geometry().top() + 24);
  EXPECT_TRUE(tutorial->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(tutorial->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(tutorial->BTN_Close->geometry(), QRect(640 - 26, 2, 26, 28));
  EXPECT_EQ(tutorial->Image->cursor().shape(), Qt::SizeAllCursor);

  // The picture's bottom-left colour is see-through; the labels and the button are not.
  const QImage picture = tutorial->Image->pixmap().toImage();
  const QColor seeThrough = picture.pixelColor(0, picture.height() - 1);
  const QRegion shown = tutorial->mask();
  EXPECT_FALSE(shown.contains(QPoint(0, picture.height() - 1)));
  EXPECT_TRUE(shown.contains(tutorial->BTN_Close->geometry().center()));
  int drawn = 0;
  for (int y = 0; y < picture.height(); y += 7) {
    for (int x = 0; x < picture.width(); x += 7) {
      const bool visible = picture.pixelColor(x, y) != seeThrough;
      if (!tutorial->BTN_Close->geometry().contains(x, y)) {
        EXPECT_EQ(shown.contains(QPoint(x, y)), visible) << x << "," << y;
      }
      drawn += visible;
    }
  }
  EXPECT_GT(drawn, 1000);
}

TEST(TutorialWindowTest, EscapeClosesIt) {
  Owner owner;
  owner.form.activateWindow();
  QPointer<TShowTutorial> tutorial = ShowTutorialWindow(&owner.form);
  testsupport::DrainEvents();
  // The key goes where the user's key would: to the active window.
  ASSERT_EQ(QApplication::activeWindow(), tutorial.data());
  QTest::keyClick(QApplication::activeWindow(), Qt::Key_Escape);
  testsupport::DrainEvents();
  EXPECT_TRUE(tutorial.isNull());
}

TEST(TutorialWindowTest, EveryRequestOpensAnotherWindowThatDeletesItselfWhenClosed) {
  Owner owner;
  QPointer<TShowTutorial> first = ShowTutorialWindow(&owner.form);
  QPointer<TShowTutorial> second = ShowTutorialWindow(&owner.form);
  EXPECT_NE(first.data(), second.data());
  EXPECT_EQ(owner.form.findChildren<TShowTutorial*>().size(), 2);
  second->BTN_Close->click();
  testsupport::DrainEvents();
  EXPECT_TRUE(second.isNull());
  EXPECT_FALSE(first.isNull());
}

TEST(TutorialWindowTest, DraggingWithAnyButtonMovesTheWindow) {
  Owner owner;
  TShowTutorial* tutorial = ShowTutorialWindow(&owner.form);
  testsupport::DrainEvents();
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    SCOPED_TRACE(button);
    const QPoint start = tutorial->pos();
    QTest::mousePress(tutorial->Image, button, {}, QPoint(100, 120));
    EXPECT_TRUE(tutorial->Dragging);
    EXPECT_EQ(QPoint(tutorial->DragX, tutorial->DragY), QPoint(100, 120));
    QMouseEvent move(QEvent::MouseMove, QPointF(130, 100), QPointF(130, 100), Qt::NoButton, button, {});
    QCoreApplication::sendEvent(tutorial->Image, &move);
    EXPECT_EQ(tutorial->pos(), start + QPoint(30, -20));
    QTest::mouseRelease(tutorial->Image, button, {}, QPoint(130, 100));
    EXPECT_FALSE(tutorial->Dragging);
    QMouseEvent after(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(tutorial->Image, &after);
    EXPECT_EQ(tutorial->pos(), start + QPoint(30, -20));  // released: no more moving
  }
}

TEST(TutorialWindowTest, HalfTransparentWhileAnotherWindowIsActive) {
  Owner owner;
  TShowTutorial* tutorial = ShowTutorialWindow(&owner.form);
  testsupport::DrainEvents();
  QEvent change(QEvent::ActivationChange);
  QApplication::setActiveWindow(&owner.form);
  QCoreApplication::sendEvent(tutorial, &change);
  EXPECT_NEAR(tutorial->windowOpacity(), 128.0 / 255.0, 0.01);
  QApplication::setActiveWindow(tutorial);
  QCoreApplication::sendEvent(tutorial, &change);
  EXPECT_DOUBLE_EQ(tutorial->windowOpacity(), 1.0);
}

}  // namespace
