/*
 * Runs dialogs through the runner in the slot, or else through QDialog::exec, where any result but
 * Accepted gives false.
 */
#include "app/services/DialogRunner.h"

#include <QDialog>

#include "app/services/ServiceSlot.h"

namespace {

class ExecDialogRunner : public DialogRunner {
public:
  bool Run(QDialog& dialog) override { return dialog.exec() == QDialog::Accepted; }
};

ServiceSlot<DialogRunner> installedRunner;

}  // namespace

DialogRunner& GetDialogRunner() {
  static ExecDialogRunner exec;
  return installedRunner.Get(exec);
}

void SetDialogRunner(DialogRunner* runner) { installedRunner.Set(runner); }
