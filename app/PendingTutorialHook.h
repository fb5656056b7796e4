#pragma once
// Stands in for the tutorial window's launcher until that window is part of the program:
// the mask editor's help controls call it.
class QWidget;

void ShowTutorialWindow(QWidget* owner);
