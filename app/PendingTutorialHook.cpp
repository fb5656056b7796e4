/*
 * A call returns at once and opens no window.
 */
#include "app/PendingTutorialHook.h"

void ShowTutorialWindow(QWidget*) {}
