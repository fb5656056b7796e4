#pragma once
// The reading order of the translated forms. Orders are the language's BiDiMode:
// 0 left to right; 1 and 2 right to left (the layout is mirrored); 3 left to right,
// the direction of each text left to the bidi algorithm. The forms are designed left to
// right and set that direction themselves (DesignLeftToRight), so the application's
// direction does not reach them: ApplyBiDiMode gives each its order, mirroring it once
// whenever the layout direction flips.
class QWidget;

// True for the orders whose layout runs right to left.
bool IsRightToLeftOrder(int order);

// A form's current order: what ApplyBiDiMode last gave it, 0 before that.
int ReadingOrderOf(const QWidget* control);

// Called by a form when it is built: its design direction, left to right.
void DesignLeftToRight(QWidget* form);

// Marks a control designed with a fixed left-to-right order (a list of log lines, a
// text preview): it moves with the mirrored layout, but it and everything in it keep
// reading left to right.
void KeepLeftToRight(QWidget* control);

// Gives the control the current language's order (0 without a language).
void ApplyBiDiMode(QWidget* control);
// Gives the control `order`: nothing when it already has it; MirrorControl when the
// layout direction flips; then the order is recorded.
void ApplyBiDiMode(QWidget* control, int order);
