#pragma once
// The private folder in which a split writes one temporary file. A name alone never proves
// that such a folder is ours (a sheet's text can spell any name), so each one holds a
// marker file that only a split makes: created inside the new folder with O_EXCL and
// holding the program's token. The folder is made, locked and marked under a name of its
// own and only then renamed to its part name, so a folder under a part name always holds
// the marker; it leaves that name again before the marker goes, so a folder that cannot be
// removed (its parent became read-only) keeps the marker for the next split.
#include <string>
#include <string_view>

// The temporary file's own name inside its private folder.
inline constexpr char PartInnerName[] = "part";

// Makes a private folder in `folder`, locked by the returned descriptor (-1 when it cannot
// be made); `name` gets its part name.
int MakePartFolder(int folder, std::string& name);

// Removes what a split put in its private folder `part` (the temporary file, files a
// writer made beside it) and nothing else; then the folder itself, and its marker last,
// when nothing else is in it and it is still `name` in `folder`. The caller holds its lock.
void RemovePartFolder(int folder, int part, const std::string& name);

// Removes the entry `name` of `folder` when it is a private folder that a killed split
// left: ours, held by no running split, and either marked (then as RemovePartFolder
// does), or empty but for the beginning of a marker (a split killed while making it).
void RemoveAbandonedPart(int folder, const std::string& name);

// The steps of making a private folder, for tests that end the process at one of them.
enum class PartFolderStep { Made, Locked, MarkerCreated, Marked, InPlace };
using PartFolderStepHook = void (*)(PartFolderStep step);
void SetPartFolderStepHook(PartFolderStepHook hook);
