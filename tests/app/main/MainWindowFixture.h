#pragma once
// The main window over temporary settings, language and desktop folders, with every
// box, dialog and chooser answered by a recording fake.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QStringList>

#include "app/main/TMain.h"
#include "tests/app/fakes/FakeDialogRunner.h"
#include "tests/app/fakes/FakeServices.h"
#include "tests/app/settings/SettingsTestFolder.h"
#include "tests/common/TestSupport.h"

namespace testsupport {

// A sheet of three tracks whose disc title and first performer hold ampersands.
extern const char* const ThreeTrackSheet;

class MainWindowFixture : public ::testing::Test {
protected:
  MainWindowFixture();
  ~MainWindowFixture() override;

  // A new main window with this command line (the program alone by default).
  std::unique_ptr<TMain> Start(const QStringList& arguments = {QStringLiteral("korvalin")});
  // A new main window, shown, with the three-track sheet opened in it.
  std::unique_ptr<TMain> ShownWithSheet();
  // Writes a text file into the test's folder and returns its path.
  std::u16string WriteFile(const std::string& name, const std::string& text);
  // Writes ThreeTrackSheet as album.cue beside a silent album.wav of 30 seconds and opens
  // it in the window, waiting for the detection's end.
  std::u16string OpenThreeTracks(TMain& window);

  // The boxes shown so far, and their count.
  std::vector<FakeMessageBoxService::Shown> Boxes() { return boxes_.fake().Calls(); }
  FakeMessageBoxService& boxes() { return boxes_.fake(); }

  ScopedSettingsFolder settings_;
  TempDir dir_;
  ScopedFakeMessageBoxes boxes_;
  FakeDialogRunner dialogs_;
  FakeFileChooser chooser_;

private:
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnvironment_;
};

// Later starts count as starts of a build that ran before, so no association question
// comes (the fixture does this first; a test of the first start undoes it).
void MarkBuildAsSeen();

// A silent WAVE file of the given length.
void WriteSilentWave(const std::filesystem::path& path, int seconds);

}  // namespace testsupport
