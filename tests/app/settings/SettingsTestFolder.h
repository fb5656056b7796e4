#pragma once
// Points the settings store at a fresh temporary folder for one test.
#include "app/settings/TMyRegistry.h"
#include "tests/common/TestSupport.h"

namespace testsupport {

class ScopedSettingsFolder {
public:
  ScopedSettingsFolder() { SetSettingsFolder(folder_.u16("")); }
  ~ScopedSettingsFolder() { SetSettingsFolder({}); }
  const TempDir& folder() const { return folder_; }

private:
  TempDir folder_;
};

}  // namespace testsupport
