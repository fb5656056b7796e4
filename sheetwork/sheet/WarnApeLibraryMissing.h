#pragma once
// Tells the user that APE files cannot be handled because the program's own APE codec
// library is missing beside it (the installation is incomplete), through the program's
// HostServices; a task's work that needs it waits until
// the user has seen it.
void WarnApeLibraryMissing(void* owner);
