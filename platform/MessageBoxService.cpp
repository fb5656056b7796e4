/*
 * Keeps the installed service in one atomic pointer, which it does not own.
 */
#include "platform/MessageBoxService.h"

#include <atomic>

namespace {
std::atomic<MessageBoxService*> installed{nullptr};
}

MessageBoxService* GetMessageBoxService() { return installed.load(); }

void SetMessageBoxService(MessageBoxService* service) { installed.store(service); }
