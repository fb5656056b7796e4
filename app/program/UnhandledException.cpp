/*
 * Passes an exception that nothing caught to the installed handler, or prints its text when there
 * is none.
 */
#include "app/program/UnhandledException.h"

#include <cstdio>
#include <utility>

#include "platform/Unicode.h"

namespace {
// Built on first use, so it exists whenever a handler is set.
std::function<void(std::exception_ptr)>& Handler() {
  static std::function<void(std::exception_ptr)> handler;
  return handler;
}
}  // namespace

std::u16string ExceptionText(const std::exception_ptr& failure) {
  if (!failure) return {};
  try {
    // An exception_ptr gives no direct access to its exception; rethrowing lets the catch clauses
    // sort it by type.
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return FromUtf8(e.what());
  } catch (...) {
  }
  return {};
}

void SetUnhandledExceptionHandler(std::function<void(std::exception_ptr)> handler) { Handler() = std::move(handler); }

void ReportUnhandledException(std::exception_ptr failure) {
  if (!failure) return;
  if (Handler()) {
    Handler()(failure);
    return;
  }
  std::fprintf(stderr, "Unhandled exception: %s\n", ToUtf8(ExceptionText(failure)).c_str());
}
