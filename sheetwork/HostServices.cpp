/*
 * Holds one process-wide pointer in an atomic, so a worker thread can read it without a lock;
 * nothing here deletes the object.
 */
#include "sheetwork/HostServices.h"

#include <atomic>

namespace {

std::atomic<HostServices*> installed{nullptr};

}  // namespace

HostServices* GetHostServices() { return installed.load(); }

void SetHostServices(HostServices* services) { installed.store(services); }

std::u16string HostAppTitle() {
  HostServices* services = GetHostServices();
  return services ? services->AppTitle() : std::u16string();
}
