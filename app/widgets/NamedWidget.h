#pragma once
// Creates a widget under `parent` with the object name the program and its tests find
// it by; the other arguments go before the parent, as Qt's constructors take them.
#include <utility>

#include <QLatin1String>
#include <QWidget>

template <class Widget, class... Args>
Widget* MakeNamed(QWidget* parent, const char* name, Args&&... args) {
  auto* widget = new Widget(std::forward<Args>(args)..., parent);
  widget->setObjectName(QLatin1String(name));
  return widget;
}
