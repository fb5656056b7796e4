#pragma once
// The program's warning that the APE codec library is not installed: a message box, then
// the library's download page. Runs on the user-interface thread; a task's work that needs
// it is handed over there and waits.
void ShowApeLibraryWarning(void* owner);

// The address of the APE codec library's download page.
extern const char16_t* const ApeLibraryPage;
