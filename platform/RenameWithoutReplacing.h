#pragma once
// Moving a file or folder to a name that must not exist yet.

// Moves fromName (in the folder `from`) to toName (in `to`), never replacing what toName
// holds: renameat2 where the file system has it, else a hard link and the removal of the
// old name for a file, or a rename after a look that the name is free for a folder (our
// folders have random names, so nothing else races for them). 0, or the errno.
int RenameWithoutReplacing(int from, const char* fromName, int to, const char* toName);
