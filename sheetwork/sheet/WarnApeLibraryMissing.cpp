/*
 * Passes the warning to the host services, or does nothing without them.
 */
#include "sheetwork/sheet/WarnApeLibraryMissing.h"

#include "sheetwork/HostServices.h"

void WarnApeLibraryMissing(void* owner) {
  if (HostServices* services = GetHostServices()) services->WarnApeLibraryMissing(owner);
}
