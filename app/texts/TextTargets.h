#pragma once
// The targets of the rows of a window's text table. A null control makes a target that
// does nothing, so a table never fails on a control a window variant lacks.
#include <string>

#include "app/texts/TextTable.h"

class QComboBox;
class QObject;
class QWidget;

// The visible text: a label's or button's text, a group box's or menu's title, an
// action's text, a tab page's tab text, a window's title.
TextTarget CaptionOf(QObject* control);
// The same with ":" appended.
TextTarget CaptionWithColonOf(QObject* control);
// The tool tip.
TextTarget HintOf(QObject* control);
// Entry `index` of a list, replaced in place (the selection stays where it was).
TextTarget ListEntryOf(QComboBox* list, int index);
// A text the window keeps for later use.
TextTarget MemberText(std::u16string& member);
