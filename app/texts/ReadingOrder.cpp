/*
 * Gives a window its reading order and mirrors it when the direction flips. The order and the
 * left-to-right mark live as dynamic properties on the widgets themselves, and an unset property
 * reads as 0 or false.
 */
#include "app/texts/ReadingOrder.h"

#include <QVariant>
#include <QWidget>

#include "app/program/WindowHelpers.h"
#include "language/TheLanguage.h"

namespace {

constexpr char kOrderProperty[] = "korvalinReadingOrder";
constexpr char kFixedProperty[] = "korvalinKeepLeftToRight";

void SetLeftToRightBelow(QWidget* control) {
  control->setLayoutDirection(Qt::LeftToRight);
  // Goes level by level so that a child window, with everything in it, can be left out.
  for (QWidget* child : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!child->isWindow()) SetLeftToRightBelow(child);
  }
}

// MirrorControl turns every control below the window; the fixed ones turn back.
void RestoreFixedControls(QWidget* window) {
  for (QWidget* child : window->findChildren<QWidget*>()) {
    if (child->property(kFixedProperty).toBool()) SetLeftToRightBelow(child);
  }
}

}  // namespace

bool IsRightToLeftOrder(int order) { return order == 1 || order == 2; }

int ReadingOrderOf(const QWidget* control) {
  return control == nullptr ? 0 : control->property(kOrderProperty).toInt();
}

void DesignLeftToRight(QWidget* form) {
  if (form != nullptr) form->setLayoutDirection(Qt::LeftToRight);
}

void KeepLeftToRight(QWidget* control) {
  if (control == nullptr) return;
  control->setProperty(kFixedProperty, true);
  SetLeftToRightBelow(control);
}

void ApplyBiDiMode(QWidget* control) { ApplyBiDiMode(control, TheLanguage ? TheLanguage->BiDiMode : 0); }

void ApplyBiDiMode(QWidget* control, int order) {
  if (control == nullptr) return;
  const int old = ReadingOrderOf(control);
  if (old == order) return;
  // Changing from 0 to 3 or from 1 to 2 keeps the direction and only records the order; 0 to 1
  // mirrors.
  if (IsRightToLeftOrder(old) != IsRightToLeftOrder(order)) {
    MirrorControl(control);
    // Has to follow MirrorControl, which would otherwise turn the marked controls again.
    RestoreFixedControls(control);
  }
  control->setProperty(kOrderProperty, order);
}
