#pragma once
// The private folder in which a split writes one temporary file. A name alone never proves
// that such a folder is ours (a sheet's text can spell any name), so each one holds a
// marker file that only a split makes: created inside the new folder with O_EXCL and
// holding the program's token. A later split removes a folder left by a killed split only
// when it finds that marker, and then only the files a split puts there.
#include <string_view>

// The temporary file's own name inside its private folder.
inline constexpr char PartInnerName[] = "part";

// Creates the marker in the new private folder; false when it cannot be made.
bool MarkPartFolder(int folder);
// True when the folder holds the marker, a plain file holding exactly the token.
bool HoldsPartMarker(int folder);
// Removes the files a split puts in its private folder (the temporary file, files a writer
// made beside it, the marker last), and nothing else: no other file and no sub-folder.
void RemovePartFiles(int folder);
