/*
 * Both overloads leave their window unchanged; the pointer's type selects one.
 */
#include "app/TEditDisk.h"
#include "app/TEditTrack.h"

void ApplyTexts(TEditDisk*) {}
void ApplyTexts(TEditTrack*) {}
