/*
 * Defines the shared dialog pointer, null until the dialog is created.
 */
#include "app/config/TheConfig.h"

TCfg* Cfg = nullptr;
