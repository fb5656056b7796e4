#pragma once
// How wide a window must be for the window system to show its whole caption: the
// caption in a bold title font, and room for the title bar's icon and buttons; never
// wider than the screen the window is on.
class QMessageBox;
class QString;
class QWidget;

int CaptionWidth(const QWidget& window, const QString& caption);

// Makes a message box at least CaptionWidth wide for its own caption (the box sizes
// itself from its layout when shown, so the room is a part of that layout).
void WidenForCaption(QMessageBox& box);
