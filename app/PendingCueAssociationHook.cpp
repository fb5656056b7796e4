/*
 * Always answers false, so a caller sees the registration as failed.
 */
#include "app/PendingCueAssociationHook.h"

bool RegisterCueAssociation() { return false; }
