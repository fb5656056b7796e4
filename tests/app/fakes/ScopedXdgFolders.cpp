/*
 * Creates each temporary folder before a ScopedEnv points its variable there. The ScopedEnv
 * objects live in env_, declared after dir_, so they are destroyed before the folder is.
 */
#include "tests/app/fakes/ScopedXdgFolders.h"

namespace testsupport {

ScopedXdgFolders::ScopedXdgFolders(const char* desktops) {
  const std::pair<const char*, fs::path> folders[] = {
      {"HOME", Home()},          {"XDG_CONFIG_HOME", ConfigHome()}, {"XDG_CONFIG_DIRS", ConfigDir()},
      {"XDG_DATA_HOME", DataHome()}, {"XDG_DATA_DIRS", DataDir()},
  };
  for (const auto& [name, path] : folders) {
    fs::create_directories(path);
    env_.push_back(std::make_unique<ScopedEnv>(name, path.c_str()));
  }
  env_.push_back(std::make_unique<ScopedEnv>("XDG_CURRENT_DESKTOP", desktops));
}

}  // namespace testsupport
