#pragma once
// Where a service the windows use is installed: the program's own implementation
// unless a test installed a fake. Safe to read from a task's worker.
#include <atomic>

template <class Service>
class ServiceSlot {
public:
  Service& Get(Service& standard) const {
    Service* installed = installed_.load();
    return installed ? *installed : standard;
  }
  void Set(Service* service) { installed_.store(service); }

private:
  std::atomic<Service*> installed_{nullptr};
};
