#pragma once
// Runs a modal dialog of the program (the text-file dialogs) and tells whether the user
// confirmed it. Tests install a fake that fills the dialog in as a user would and
// answers, so that no test waits for a person.
class QDialog;

class DialogRunner {
public:
  virtual ~DialogRunner() = default;
  virtual bool Run(QDialog& dialog) = 0;
};

// The runner in use: QDialog::exec unless a test installed its own.
DialogRunner& GetDialogRunner();
void SetDialogRunner(DialogRunner* runner);  // null restores QDialog::exec
