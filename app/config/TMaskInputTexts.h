#pragma once
class TMaskInput;

// The mask editor's texts (section MaskInputForm): the caption for adding a mask or for
// changing one, and the help lines.
void ApplyTexts(TMaskInput* window, bool adding);
