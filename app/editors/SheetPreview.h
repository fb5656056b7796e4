#pragma once
// Shows cue-sheet text read-only in a scrollable box over `owner`, modally, so that a
// sheet of any length fits; the text is shown as it is.
#include <string_view>

#include <QString>

class QWidget;

void ShowSheetPreview(QWidget* owner, const QString& caption, std::u16string_view text);
