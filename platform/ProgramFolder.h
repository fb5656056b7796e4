#pragma once
// The folder of the running program's own file, with a trailing '/'.
#include <string>

// Empty when it cannot be found.
std::u16string ProgramFolder();
