/*
 * Applies font, position, reading direction, enabling and redrawing to widgets, and copies text
 * lines into a Qt list. ApplyUIFont and MirrorControl reach the whole tree below a widget by
 * calling themselves through ForEachChildWidget; EnableChildren uses it for one level. A null
 * argument makes each public function return without effect.
 */
#include "app/program/WindowHelpers.h"

#include <QApplication>
#include <QLayout>
#include <QWidget>

#include "app/program/AppValues.h"
#include "app/program/QtText.h"
#include "baselib/text/TextLine.h"

namespace {

template <class Visit>
void ForEachChildWidget(QWidget* control, Visit visit) {
  // The children of a QObject also include layouts, actions and other objects that are not
  // widgets; the cast leaves them out.
  for (QObject* child : control->children()) {
    if (auto* widget = qobject_cast<QWidget*>(child)) visit(widget);
  }
}

bool IsPlacedByLayout(const QWidget* control) {
  const QWidget* parent = control->parentWidget();
  return parent != nullptr && parent->layout() != nullptr && parent->layout()->indexOf(control) >= 0;
}

}  // namespace

void ApplyUIFont(QWidget* control) {
  if (control == nullptr) return;
  QFont font = control->font();
  // An empty name or a size of 0 keeps that part of the widget's present font.
  if (!UIFontName.empty()) font.setFamily(ToQString(UIFontName));
  if (UIFontSize > 0) font.setPointSize(UIFontSize);
  control->setFont(font);
  ForEachChildWidget(control, [](QWidget* child) { ApplyUIFont(child); });
}

void CentreOver(QWidget* window, const QWidget* over) {
  if (window == nullptr || over == nullptr) return;
  // The size must be settled first, because the position is worked out from the window's own
  // centre.
  window->adjustSize();
  window->move(over->geometry().center() - window->rect().center());
}

void MirrorControl(QWidget* control) {
  if (control == nullptr) return;
  // Children first: each then holds its own turned direction before the parent's
  // change would pass an inherited one down to them.
  ForEachChildWidget(control, [](QWidget* child) {
    if (!child->isWindow()) MirrorControl(child);
  });
  // A widget in its parent's layout is not moved by hand, since the layout places it again when
  // the direction turns.
  if (const QWidget* parent = control->parentWidget();
      parent != nullptr && !control->isWindow() && !IsPlacedByLayout(control)) {
    // The gap on the left becomes the gap on the right: in a parent 200 wide, a control at 10 with
    // width 50 moves to 140, and a second turn brings it back to 10.
    const int left = parent->contentsRect().width() - control->x() - control->width();
    control->move(left, control->y());
  }
  control->setLayoutDirection(control->layoutDirection() == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
}

void EnableChildren(QWidget* control, bool enabled) {
  if (control == nullptr) return;
  ForEachChildWidget(control, [enabled](QWidget* child) { child->setEnabled(enabled); });
}

void FreezeRedraw(QWidget* form, bool freeze) {
  if (form == nullptr || !form->isVisible()) return;
  form->setUpdatesEnabled(!freeze);
  if (!freeze) form->update();
}

void AdjustMenuBiDi(QWidget* menu) {
  if (menu == nullptr) return;
  menu->setLayoutDirection(QGuiApplication::layoutDirection());
}

void TextLineToStrings(QStringList* list, const TextLine* lines, bool clearFirst) {
  if (list == nullptr || lines == nullptr) return;
  if (clearFirst) list->clear();
  for (const std::u16string& line : lines->Lines) list->append(ToQString(line));
}
