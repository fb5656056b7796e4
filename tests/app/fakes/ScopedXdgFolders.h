#pragma once
// The user's freedesktop folders in a temporary folder for the scope: HOME, the
// XDG_CONFIG_* and XDG_DATA_* variables and the current desktop's names.
#include <filesystem>
#include <memory>
#include <vector>

#include "tests/common/ScopedEnv.h"
#include "tests/common/TestSupport.h"

namespace testsupport {

class ScopedXdgFolders {
public:
  // `desktops` as XDG_CURRENT_DESKTOP ("KDE:GNOME"); null for none.
  explicit ScopedXdgFolders(const char* desktops = nullptr);

  fs::path ConfigHome() const { return dir_ / "config"; }
  fs::path ConfigDir() const { return dir_ / "etc-xdg"; }
  fs::path DataHome() const { return dir_ / "data"; }
  fs::path DataDir() const { return dir_ / "usr-share"; }
  fs::path Home() const { return dir_ / "home"; }
  const TempDir& folder() const { return dir_; }

private:
  TempDir dir_;
  std::vector<std::unique_ptr<ScopedEnv>> env_;
};

}  // namespace testsupport
