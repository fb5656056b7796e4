#pragma once
// The file report window over temporary settings, languages and folders, with the
// configuration dialog that chooses how its tasks run, a clock that moves 1.5 seconds at
// every reading, and every chooser and box answered by a recording fake.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <QStringList>

#include "app/report/TFileInfo.h"
#include "tests/app/fakes/FakeServices.h"
#include "tests/app/fakes/TestLanguages.h"
#include "tests/app/settings/SettingsTestFolder.h"
#include "tests/common/TestSupport.h"

class TCfg;

namespace testsupport {

// Each reading is 1.5 seconds after the one before.
class SteppingClock : public Clock {
public:
  SteppingClock() { SetClock(this); }
  ~SteppingClock() override { SetClock(nullptr); }
  std::chrono::steady_clock::time_point Steady() override {
    const auto now = steady_;
    steady_ += std::chrono::milliseconds(1500);
    return now;
  }
  std::chrono::system_clock::time_point Wall() override { return {}; }

private:
  std::chrono::steady_clock::time_point steady_{};
};

class FileInfoFixture : public ::testing::Test {
protected:
  FileInfoFixture();
  ~FileInfoFixture() override;

  // Tasks on a worker thread, or in the calling thread.
  void UseThread(bool on);
  // A single report of the file, as the user chooses it; waits for its end.
  void ReportOn(TFileInfo& window, const std::filesystem::path& file);
  // A folder scan of the folder, as the user chooses it; waits for its end.
  void ScanFolderOf(TFileInfo& window, const std::filesystem::path& folder);
  // Waits until the window's task has ended (its end step ran).
  bool WaitForIdle(TFileInfo& window);

  static QStringList Lines(const std::vector<std::u16string>& lines);

  ScopedSettingsFolder settings_;
  ScopedTestLanguages languages_;
  ScopedFakeMessageBoxes boxes_;
  FakeFileChooser chooser_;
  SteppingClock clock_;
  TempDir dir_;
  std::unique_ptr<TCfg> config_;
};

}  // namespace testsupport
