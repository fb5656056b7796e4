#pragma once
// Small helpers the windows share.
#include <QStringList>

class QWidget;
class TextLine;

// Puts UIFontName and UIFontSize on the widget and on every widget below it, keeping
// each one's other font attributes (bold stays bold). Nothing for null.
void ApplyUIFont(QWidget* control);

// Sizes a window to its contents and puts it in the middle of another.
void CentreOver(QWidget* window, const QWidget* over);

// Flips a widget for a change of reading direction, then every widget below it except
// windows: a widget placed by hand moves to the mirrored place in its parent, and the
// layout direction turns round (layouts, icon sides and the leading text alignment
// follow it). Applied twice, everything is as it was.
void MirrorControl(QWidget* control);

// Enables or disables the direct child widgets (not their children).
void EnableChildren(QWidget* control, bool enabled);

// Turns the redrawing of a visible window off, or on again with a full repaint;
// nothing for a window that does not exist or is not visible.
void FreezeRedraw(QWidget* form, bool freeze);

// Has a menu take the application's current reading direction again.
void AdjustMenuBiDi(QWidget* menu);

// Appends every line of the TextLine to the list in order, after clearing the list
// when clearFirst is set; nothing when either is missing.
void TextLineToStrings(QStringList* list, const TextLine* lines, bool clearFirst);
