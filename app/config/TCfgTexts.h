#pragma once
class TCfg;

// The configuration dialog's texts (section ConfigForm); its lists keep their entries.
void ApplyTexts(TCfg* window);
