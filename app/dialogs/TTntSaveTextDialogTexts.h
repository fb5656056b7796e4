#pragma once
class TTntSaveTextDialog;

// The save dialog's texts (section OpenSaveDialog); no freezing, no reading order.
// False when there is no current language.
bool ApplyTexts(TTntSaveTextDialog* dialog);
