/*
 * Applying texts to a TCfg leaves it unchanged.
 */
#include "app/TCfg.h"

void ApplyTexts(TCfg*) {}
