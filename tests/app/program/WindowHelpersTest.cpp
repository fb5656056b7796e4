/*
 * Exercises helpers that act on a widget tree or a single window, each test building its own small
 * tree and reading the widgets' properties back after the call. The font tests write the
 * program-wide UIFontName and UIFontSize, so they hold a scope object that puts both back. The
 * menu test changes the application's layout direction and itself ends on left-to-right. Three of
 * the helpers are also called with a null pointer, which they must survive.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "app/program/AppValues.h"
#include "app/program/WindowHelpers.h"

namespace {

// Restores the program-wide font after a test.
struct UIFontScope {
  // The globals are copied when the scope is constructed, so it has to be declared before a test
  // changes them.
  std::u16string name = UIFontName;
  int size = UIFontSize;
  ~UIFontScope() {
    UIFontName = name;
    UIFontSize = size;
  }
};

}  // namespace

TEST(ApplyUIFont, SetsNameAndSizeOnEveryWidgetAndKeepsTheirStyle) {
  UIFontScope scope;
  QWidget window;
  auto* bold = new QLabel("Artist", &window);
  QFont boldFont = bold->font();
  boldFont.setBold(true);
  bold->setFont(boldFont);
  auto* panel = new QWidget(&window);
  auto* deep = new QPushButton("Split", panel);
  QTimer timer(&window);  // not a widget: skipped with everything it owns

  UIFontName = u"DejaVu Sans Mono";
  UIFontSize = 13;
  ApplyUIFont(&window);
  for (QWidget* widget : {&window, static_cast<QWidget*>(bold), panel, static_cast<QWidget*>(deep)}) {
    EXPECT_EQ(widget->font().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(widget->font().pointSize(), 13);
  }
  // Bold was set before the call, so the helper has to change family and size within each widget's
  // own font; one shared font would lose bold here or spread it to the button.
  EXPECT_TRUE(bold->font().bold());
  EXPECT_FALSE(deep->font().bold());
  ApplyUIFont(nullptr);
}

TEST(ApplyUIFont, AnUnsetFontChangesNothing) {
  UIFontScope scope;
  UIFontName.clear();
  UIFontSize = 0;
  QLabel label("x");
  const QFont before = label.font();
  ApplyUIFont(&label);
  EXPECT_EQ(label.font(), before);
}

TEST(MirrorControl, AppliedTwiceRestoresEverything) {
  QWidget window;
  window.resize(400, 300);
  auto* placed = new QPushButton("placed", &window);
  placed->setGeometry(10, 20, 100, 30);
  auto* panel = new QWidget(&window);
  panel->setGeometry(0, 100, 400, 50);
  auto* layout = new QHBoxLayout(panel);
  auto* laidOut = new QLabel("laid out", panel);
  layout->addWidget(laidOut);
  auto* dialog = new QWidget(&window, Qt::Dialog);  // a window of its own is left alone

  MirrorControl(&window);
  // The x position is reflected within the parent's width: 400 - 10 - 100 = 290, while y stays 20.
  EXPECT_EQ(placed->x(), 400 - 10 - 100);
  EXPECT_EQ(placed->y(), 20);
  EXPECT_EQ(window.layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(placed->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(laidOut->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(dialog->layoutDirection(), Qt::LeftToRight);

  MirrorControl(&window);
  // Reflecting again gives 400 - 290 - 100 = 10, the starting x.
  EXPECT_EQ(placed->geometry(), QRect(10, 20, 100, 30));
  EXPECT_EQ(window.layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(placed->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(laidOut->layoutDirection(), Qt::LeftToRight);
  MirrorControl(nullptr);
}

TEST(EnableChildren, OnlyTheDirectChildren) {
  QWidget window;
  auto* panel = new QWidget(&window);
  auto* inner = new QPushButton("inner", panel);
  auto* button = new QPushButton("direct", &window);
  // Disabled explicitly, because Qt re-enables a child together with its parent unless the child
  // was disabled by its own call; without this line the last check on it would fail.
  inner->setEnabled(false);
  EnableChildren(&window, false);
  EXPECT_FALSE(panel->isEnabled());
  EXPECT_FALSE(button->isEnabled());
  EnableChildren(&window, true);
  EXPECT_TRUE(panel->isEnabled());
  EXPECT_TRUE(button->isEnabled());
  EXPECT_FALSE(inner->isEnabled()) << "grandchildren keep their own state";
  EXPECT_TRUE(window.isEnabled());
}

TEST(FreezeRedraw, OnlyAVisibleWindowIsFrozen) {
  QWidget window;
  FreezeRedraw(&window, true);
  EXPECT_TRUE(window.updatesEnabled()) << "a hidden window is left alone";
  window.show();
  FreezeRedraw(&window, true);
  EXPECT_FALSE(window.updatesEnabled());
  FreezeRedraw(&window, false);
  EXPECT_TRUE(window.updatesEnabled());
  FreezeRedraw(nullptr, true);
}

TEST(AdjustMenuBiDi, TakesTheApplicationsDirection) {
  QMenu menu;
  QGuiApplication::setLayoutDirection(Qt::RightToLeft);
  AdjustMenuBiDi(&menu);
  EXPECT_EQ(menu.layoutDirection(), Qt::RightToLeft);
  // The second direction shows that the menu follows a change both ways.
  QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  AdjustMenuBiDi(&menu);
  EXPECT_EQ(menu.layoutDirection(), Qt::LeftToRight);
}
