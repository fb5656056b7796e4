#pragma once
// Stands in for the user of a modal dialog: each run calls the scripted step with the
// dialog (which may show it, fill it in and look at it) and answers with its result;
// with no step left the user cancels.
#include <deque>
#include <functional>

#include <QDialog>

#include "app/services/DialogRunner.h"

namespace testsupport {

class FakeDialogRunner : public DialogRunner {
public:
  using Step = std::function<bool(QDialog& dialog)>;

  FakeDialogRunner() { SetDialogRunner(this); }
  ~FakeDialogRunner() override { SetDialogRunner(nullptr); }

  bool Run(QDialog& dialog) override {
    ++runs;
    if (steps.empty()) return false;
    Step step = std::move(steps.front());
    steps.pop_front();
    return step(dialog);
  }

  std::deque<Step> steps;
  int runs = 0;
};

}  // namespace testsupport
