/*
 * Defines the shared Cfg pointer, which is null until assigned.
 */
#include "app/TheConfig.h"

TCfg* Cfg = nullptr;
