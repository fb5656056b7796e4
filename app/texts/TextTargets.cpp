/*
 * Builds the functions that write a table's text into Qt controls. The control-based factories
 * pass through TargetOn, which pairs a guarded pointer to the control with the step that applies
 * the text. Captions all end in SetCaption, which picks the setter by the control's runtime type.
 */
#include "app/texts/TextTargets.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>

#include "app/program/QtText.h"

namespace {

// The tab widget that shows `page` as one of its tabs, or null.
QTabWidget* TabWidgetOf(QWidget* page) {
  // A tab widget keeps its pages in an inner stack, so it is not the page's direct parent and the
  // walk has to go on upwards.
  for (QWidget* up = page->parentWidget(); up != nullptr; up = up->parentWidget()) {
    // The nearest tab widget decides: a widget lying deeper inside a page has index -1 and yields
    // null.
    if (auto* tabs = qobject_cast<QTabWidget*>(up)) return tabs->indexOf(page) >= 0 ? tabs : nullptr;
  }
  return nullptr;
}

void SetCaption(QObject* control, const QString& text) {
  // Labels, buttons, group boxes and menus are widgets too, so their casts must come before the
  // QWidget branch.
  if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
    group->setTitle(text);
  } else if (auto* menu = qobject_cast<QMenu*>(control)) {
    menu->setTitle(text);
  } else if (auto* action = qobject_cast<QAction*>(control)) {
    action->setText(text);
  } else if (auto* widget = qobject_cast<QWidget*>(control)) {
    if (widget->isWindow()) {
      widget->setWindowTitle(text);
    } else if (QTabWidget* tabs = TabWidgetOf(widget)) {
      tabs->setTabText(tabs->indexOf(widget), text);
    }
  }
}

template <class Control, class Put>
TextTarget TargetOn(Control* control, Put put) {
  if (control == nullptr) return {};
  // QPointer turns null when the control is destroyed, so a target called later does nothing.
  return [guarded = QPointer<Control>(control), put](const std::u16string& text) {
    if (guarded) put(guarded.data(), ToQString(text));
  };
}

}  // namespace

TextTarget CaptionOf(QObject* control) { return TargetOn(control, SetCaption); }

TextTarget CaptionWithColonOf(QObject* control) {
  return TargetOn(control, [](QObject* target, const QString& text) { SetCaption(target, text + u':'); });
}

TextTarget HintOf(QObject* control) {
  return TargetOn(control, [](QObject* target, const QString& text) {
    if (auto* action = qobject_cast<QAction*>(target)) {
      action->setToolTip(text);
    } else if (auto* widget = qobject_cast<QWidget*>(target)) {
      widget->setToolTip(text);
    }
  });
}

TextTarget ListEntryOf(QComboBox* list, int index) {
  return TargetOn(list, [index](QComboBox* target, const QString& text) {
    if (index >= 0 && index < target->count()) target->setItemText(index, text);
  });
}

TextTarget MemberText(std::u16string& member) {
  // Holds a reference: the string must outlive the target.
  return [&member](const std::u16string& text) { member = text; };
}
