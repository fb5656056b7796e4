#pragma once
// Recording fakes of the services the windows use, each installed for one scope.
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <QUrl>

#include "app/services/Clock.h"
#include "app/services/FileChooser.h"
#include "app/services/UiThreadMessageBoxService.h"
#include "app/services/UrlOpener.h"
#include "tests/common/FakeMessageBoxService.h"

namespace testsupport {

// The message-box fake behind the hand-over to the user-interface thread, as the
// program installs its real boxes: a box asked for by a worker is answered there.
class ScopedFakeMessageBoxes {
public:
  ScopedFakeMessageBoxes() : relay_(fake_), scope_(&relay_) {}
  FakeMessageBoxService& fake() { return fake_; }

private:
  FakeMessageBoxService fake_;
  UiThreadMessageBoxService relay_;
  ScopedMessageBoxService scope_;
};

class FakeUrlOpener : public UrlOpener {
public:
  FakeUrlOpener() { SetUrlOpener(this); }
  ~FakeUrlOpener() override { SetUrlOpener(nullptr); }
  bool Open(const QUrl& url) override {
    opened.push_back(url);
    return result;
  }
  std::vector<QUrl> opened;
  bool result = true;
};

// Answers every chooser from its queue (nothing queued: the user cancelled).
class FakeFileChooser : public FileChooser {
public:
  struct Asked {
    QWidget* owner;
    std::u16string title;
    std::u16string start;
    std::u16string filter;
  };

  FakeFileChooser() { SetFileChooser(this); }
  ~FakeFileChooser() override { SetFileChooser(nullptr); }

  std::optional<std::u16string> ChooseFolder(QWidget* owner, const std::u16string& title,
                                             const std::u16string& startFolder) override {
    asked.push_back({owner, title, startFolder, {}});
    return Next();
  }
  std::optional<std::u16string> ChooseOpenFile(QWidget* owner, const std::u16string& title,
                                               const std::u16string& startPath, const std::u16string& filter) override {
    asked.push_back({owner, title, startPath, filter});
    return Next();
  }
  std::optional<std::u16string> ChooseSaveFile(QWidget* owner, const std::u16string& title,
                                               const std::u16string& startPath, const std::u16string& filter) override {
    asked.push_back({owner, title, startPath, filter});
    return Next();
  }

  std::deque<std::optional<std::u16string>> answers;
  std::vector<Asked> asked;

private:
  std::optional<std::u16string> Next() {
    if (answers.empty()) return std::nullopt;
    std::optional<std::u16string> answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// A clock that moves only when the test moves it.
class FakeClock : public Clock {
public:
  FakeClock() { SetClock(this); }
  ~FakeClock() override { SetClock(nullptr); }
  std::chrono::steady_clock::time_point Steady() override { return steady; }
  std::chrono::system_clock::time_point Wall() override { return wall; }
  void Advance(std::chrono::nanoseconds by) {
    steady += by;
    wall += std::chrono::duration_cast<std::chrono::system_clock::duration>(by);
  }
  std::chrono::steady_clock::time_point steady{};
  std::chrono::system_clock::time_point wall{};
};

}  // namespace testsupport
