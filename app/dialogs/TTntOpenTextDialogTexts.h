#pragma once
class TTntOpenTextDialog;

// The open dialog's texts (section OpenSaveDialog); no freezing, no reading order.
// False when there is no current language.
bool ApplyTexts(TTntOpenTextDialog* dialog);
