#pragma once
// What the work on sheets and splits needs of the program it runs in, without knowing its
// windows: the program's title for message-box captions, and the warning that the APE
// codec library is missing. The application installs its own; a task's worker may call it.
#include <string>

class HostServices {
public:
  virtual ~HostServices() = default;
  virtual std::u16string AppTitle() = 0;
  // Tells the user and opens the library's download page; returns when the user has seen it.
  virtual void WarnApeLibraryMissing(void* owner) = 0;
};

// The installed services, or null when none is (a title is then empty, a warning not shown).
HostServices* GetHostServices();
void SetHostServices(HostServices* services);

// The program's title through the installed services; empty without them.
std::u16string HostAppTitle();
