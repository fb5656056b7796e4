/*
 * The window stays unchanged, whatever the flag's value.
 */
#include "app/TMaskInput.h"

void ApplyTexts(TMaskInput*, bool) {}
