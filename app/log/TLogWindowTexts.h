#pragma once
class TLogWindow;

// The log window's texts (section LogWindowForm); relabels the list, then gives the
// window and its popup menu the reading order.
void ApplyTexts(TLogWindow* window);
