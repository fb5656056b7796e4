#pragma once
class TMain;

// The main window's texts (section MainForm, some from Shared); keeps the case choices,
// then gives the window and its menu the reading order.
void ApplyTexts(TMain* window);
