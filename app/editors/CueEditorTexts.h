#pragma once
// The part of the disc and track editors' tables that they share: their buttons and the
// toggle's label, after the window's own rows.
#include <vector>

#include "app/texts/TextTable.h"

class CueEditorWindow;

void ApplyCueEditorTexts(CueEditorWindow* window, std::vector<TextRow> rows);
