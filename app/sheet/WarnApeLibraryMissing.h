#pragma once
// Tells the user that APE files cannot be handled because the APE codec library is not
// installed, then opens the library's download page. Runs on the user-interface thread; a
// task's work that needs it is handed over there and waits.
void WarnApeLibraryMissing(void* owner);

// The address of the APE codec library's download page.
extern const char16_t* const ApeLibraryPage;
