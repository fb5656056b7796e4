#pragma once
// The running program's absolute path, read from the executable itself
// (/proc/self/exe), never from argument 0, which a caller sets at will and which may be
// relative or a name found on PATH; empty when it cannot be found.
#include <string>

const std::u16string& AppExecutable();
