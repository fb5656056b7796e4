#pragma once
// The n-th other name of a file, " (n)" before its extension: "a.mp3" -> "a (2).mp3". The
// extension starts at the last "." after the last separator ("/" or "\").
#include <string>

std::u16string NumberedFileName(const std::u16string& path, int n);
