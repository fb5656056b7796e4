#pragma once
// Tells the user that APE files cannot be handled because the program's own APE codec
// library is missing beside it: the installation is incomplete. Runs on the user-interface
// thread; a task's work that needs it is handed over there and waits.
void WarnApeLibraryMissing(void* owner);
