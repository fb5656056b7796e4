#pragma once
// The last stop for an exception that nothing in the program handled (for example one
// that escaped a task's work on its worker thread): it is shown, and the program goes on.
#include <exception>
#include <functional>
#include <string>

// The exception's text: what() of a std::exception (read as UTF-8), else empty.
std::u16string ExceptionText(const std::exception_ptr& failure);

// The entry point installs the handler that shows the text; without one the text goes
// to the standard error stream. Runs on the user-interface thread.
void SetUnhandledExceptionHandler(std::function<void(std::exception_ptr)> handler);
void ReportUnhandledException(std::exception_ptr failure);
