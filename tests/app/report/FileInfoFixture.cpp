/*
 * Sets up the configuration that the file report window's tasks read and drives the window through
 * its own buttons. A run queues the chooser's answer, clicks, then waits until the window is idle.
 */
#include "tests/app/report/FileInfoFixture.h"

#include <QCheckBox>
#include <QPushButton>

#include "app/config/TCfg.h"
#include "app/config/TheConfig.h"
#include "app/program/QtText.h"
#include "tests/app/fakes/EventLoop.h"

namespace testsupport {

FileInfoFixture::FileInfoFixture() : config_(std::make_unique<TCfg>(nullptr)) {
  Cfg = config_.get();
  UseThread(false);
}

// The global pointer is cleared before its object is destroyed. This body runs before the members'
// destructors, so the fakes and folders still exist while events drain.
FileInfoFixture::~FileInfoFixture() {
  Cfg = nullptr;
  config_.reset();
  DrainEvents();
}

void FileInfoFixture::UseThread(bool on) { config_->CHK_Thread->setChecked(on); }

bool FileInfoFixture::WaitForIdle(TFileInfo& window) {
  return WaitUntil([&window] { return window.CanClose && window.Worker == nullptr; });
}

void FileInfoFixture::ReportOn(TFileInfo& window, const std::filesystem::path& file) {
  chooser_.answers.push_back(U16(file.string()));
  window.BTN_Choose->click();
  // A failed assertion leaves only this helper; the calling test continues.
  ASSERT_TRUE(WaitForIdle(window));
}

void FileInfoFixture::ScanFolderOf(TFileInfo& window, const std::filesystem::path& folder) {
  chooser_.answers.push_back(U16(folder.string()));
  window.BTN_Recurse->click();
  ASSERT_TRUE(WaitForIdle(window));
}

QStringList FileInfoFixture::Lines(const std::vector<std::u16string>& lines) {
  QStringList list;
  for (const std::u16string& line : lines) list.push_back(ToQString(line));
  return list;
}

}  // namespace testsupport
