#pragma once
// The program's warning that its own APE codec library is missing beside it: the
// installation is incomplete. Runs on the user-interface thread; a task's work that needs
// it is handed over there and waits.
void ShowApeLibraryWarning(void* owner);
