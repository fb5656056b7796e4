#pragma once
// What the open and save dialogs for text files share: Qt's own (non-native) file
// dialog with rows added under its file-name and file-type rows, lined up with them,
// the encoding and code-page choices, and the values the caller reads after Execute.
#include <string>

#include <QFileDialog>

class QAbstractButton;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMouseEvent;

class TTextFileDialog : public QFileDialog {
  Q_OBJECT

public:
  void SetTitle(const std::u16string& title);
  // Pairs of a description and patterns separated by "|" ("Log file (*.log)|*.log").
  void SetFilter(const std::u16string& filter);
  // ".log": added to a typed name without one.
  void SetDefaultExtension(const std::u16string& extension);
  // 1 for the first filter; 0 also chooses the first.
  void SetFilterIndex(int index);
  // Stored only when the code-page list holds the page.
  void SetCodePage(int codePage);

  // Shows the dialog; true when the user chose a file. The chosen values stay for the
  // next run.
  bool Execute();
  const std::u16string& FileName() const { return fileName_; }

  // 0 stands for the system's ANSI code page.
  int CodePage = 0;

  QLabel* Label_ACP;
  QLabel* Label_ENC;
  QComboBox* Combo_ACP;
  QComboBox* Combo_ENC;

protected:
  TTextFileDialog(QWidget* owner, AcceptMode mode);

  // A label and its list as a new row under the dialog's own rows.
  void AddRow(QLabel* label, QWidget* field);
  QGridLayout* Grid() const;
  // The code pages into Combo_ACP, CodePage selected (nothing selected for 0).
  void FillCodePages();
  void EnableCodePage(bool enabled);

  // Run as the dialog is shown: every list gets its entries and the current values.
  virtual void FillLists() = 0;
  // Run when the dialog has closed.
  virtual void Closed() {}
  // Run when the user chose a code page.
  virtual void CodePageChosen() {}

  // The open dialog's Open button; null in the save dialog.
  QAbstractButton* OpenButton() const;
  // The dialog's file-name box; null if the dialog has none.
  QLineEdit* FileNameEdit() const;
  // The existing regular file the file-name box names (relative names count from the
  // dialog's folder; a bare name the dialog wrote there for its one selected entry is
  // that entry); empty when it names none.
  QString TypedFile() const;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Open (the button, Enter, a double click): in the open dialog the file-name box is
  // the choice, whatever the list has selected; a name of no file is said and the
  // dialog stays.
  void accept() override;

private:
  void CodePageChange(int position);
  // Hides the file-name box's completion list, which is a window of its own and would
  // stay over the window below once the dialog has gone.
  void CloseCompletion();
  // The file-name box as a path: "~" for the home folder, relative names from the
  // dialog's folder, cleaned; empty for an empty box.
  QString TypedPath() const;
  // The name box's text names an existing regular file (with the default extension
  // added when the name has none and only so names one): that file; else empty.
  QString TypedFileOf(const QString& path) const;
  // A press outside the open completion list, on a control of this dialog: the list
  // closes and the control takes the press, so the first click on Open or Preview is
  // not spent on closing the list. False for a press the list handles itself.
  bool PassPressOn(const QMouseEvent& press);
  // Drops the list's selection without telling the dialog: an entry selected before
  // (the last sheet) must not stay chosen beside the name now typed or pasted.
  void ForgetSelection();
  // Says that the name box names no file; the dialog stays open.
  void ShowNotFound(const QString& path);

  // The file chosen by Enter on a typed name.
  QString typedChoice_;

  std::u16string fileName_;
  int filterIndex_ = 0;
};
