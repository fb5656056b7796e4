#pragma once
// Tells the user that APE files cannot be handled because the APE codec library is not
// installed, through the program's HostServices; a task's work that needs it waits until
// the user has seen it.
void WarnApeLibraryMissing(void* owner);
