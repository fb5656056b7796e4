#pragma once
// Qt ends a program whose windowing system cannot be reached with a fatal message that
// advises reinstalling it, and an abort. While the application object is being built,
// that ending is replaced by the program's own: a line on standard error that it needs a
// graphical display, and exit status 1. Qt's other messages of that moment are held and
// passed on once the application object stands.
#include <string_view>

inline constexpr std::string_view NoDisplayMessage =
    "Korvalin needs a graphical display: none could be opened (is DISPLAY or WAYLAND_DISPLAY set?).\n";

void BeginDisplayCheck();
void EndDisplayCheck();
