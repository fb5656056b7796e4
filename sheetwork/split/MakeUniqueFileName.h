#pragma once
// The path itself when nothing of that name exists, else the first free name among
// "stem (1).ext", "stem (2).ext", ... The extension starts at the last "." after the
// last separator ("/" or "\"). Anything that exists counts as taken, a dangling link
// too, so a later write never follows a link. When the folder cannot be examined the
// candidate of that moment is returned and the write reports the failure.
#include <functional>
#include <string>

std::u16string MakeUniqueFileName(const std::u16string& path);
// The same, where a name for which `alsoTaken` is true counts as taken too (a name that
// another output of the same run already has).
std::u16string MakeUniqueFileName(const std::u16string& path,
                                  const std::function<bool(const std::u16string&)>& alsoTaken);
