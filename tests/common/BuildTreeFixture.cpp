#include "tests/common/BuildTreeFixture.h"

#include <stdlib.h>

#include <mutex>

#include "tests/common/TestSupport.h"

namespace testsupport {

fs::path BuildTreeFixture(const std::string& area, const std::string& stem, const std::string& recipe,
                          const std::function<bool(const fs::path& folder)>& make) {
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  const fs::path folder =
      BinaryDir() / area / (stem + "-" + std::to_string(std::hash<std::string>{}(recipe) % 1000000007u));
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return folder;
  fs::create_directories(folder.parent_path(), ec);
  // Made beside its final place, so that the rename stays on one file system.
  std::string work = (folder.parent_path() / ("." + stem + "-XXXXXX")).string();
  if (!mkdtemp(work.data())) return {};
  // A folder another process renamed in first stays: it holds the same recipe's files.
  if (make(work)) fs::rename(work, folder, ec);
  fs::remove_all(work, ec);
  return fs::is_directory(folder, ec) ? folder : fs::path();
}

}  // namespace testsupport
