#pragma once
// Writing a file under a temporary name in its own folder and renaming it when complete,
// so that no half-written file is ever left under the final name.
#include <string>
#include <string_view>

// A hidden name in the folder of finalPath that no file has, with 64 random bits in it; the
// caller creates the file. (It is not made here: a file created and then truncated by its
// writer makes ext4 write it out when it is closed, which costs a split dearly.) Empty when
// no free name was found.
std::u16string TempNameBeside(std::u16string_view finalPath);
// Whether a file name is one that TempNameBeside gives (".korvalin-", 64 random bits, ".tmp").
bool IsTempNameBeside(std::string_view name);
// A fresh name for a split's private temporary folder (".korvalin-part-" and 64 random
// bits), and whether a name is one. A name alone proves nothing: a later split removes
// such a folder only when no running split holds it and it holds a split's marker (see
// PartFolder.h).
std::string PartFileName();
bool IsPartFileName(std::string_view name);
// The name under which such a folder is made and marked before it takes a part name, and
// under which it is removed (".korvalin-make-" and 64 random bits), and whether a name is one.
std::string PartStagingName();
bool IsPartStagingName(std::string_view name);
// Whether a name begins like the temporary names above (".korvalin-", in any case): names
// made from outside text are kept off them.
bool HasTempNamePrefix(std::u16string_view name);
// Moves from over to (replacing to); false when it fails.
bool RenameFile(std::u16string_view from, std::u16string_view to);
// Removes a file; false when it fails (also when it is absent).
bool RemoveFile(std::u16string_view path);
