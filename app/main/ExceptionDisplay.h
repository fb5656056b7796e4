#pragma once
// The last stop for an exception that no part of the program handled: a message box
// shows its text, and the program goes on.
#include <functional>
#include <string>

// The text the box shows: the exception's own, else a fixed one.
inline constexpr std::u16string_view UnknownExceptionText = u"An unexpected error occurred.";

// Makes ReportUnhandledException show the exception's text in an error box.
void InstallExceptionDisplay();

// Runs one delivery of an event; an exception it throws is reported and counts as an
// event that was not handled.
bool DeliverGuarded(const std::function<bool()>& deliver);
