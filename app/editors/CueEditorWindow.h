#pragma once
// What the disc and the track editor share: a panel of labelled fields, some of them
// advanced, which a toggle hides or shows (the window shrinks or grows by their
// height, and the choice lives in the settings group's "Advanced"), and the buttons
// OK, Cancel and Preview.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <QDialog>

class CUE_String;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TextLine;

class CueEditorWindow : public QDialog {
  Q_OBJECT

public:
  CueEditorWindow(QWidget* owner, const char* name, std::u16string_view settingsGroup);
  ~CueEditorWindow() override;

  // BTN_More down exactly when the group's Advanced is true (default false).
  void LoadSettings();
  void SaveSettings();
  // "▲▲▲ " (advanced rows shown) or "▼▼▼ " before AdvancedText.
  void UpdateMoreCaption();
  // Shows or hides the advanced rows as BTN_More says, and resizes the window.
  void BTN_MoreClick();

  int MoreHeight = 0;     // height of the advanced rows, measured at creation
  bool Modified = false;  // the last OK changed the model
  std::u16string AdvancedText{u"Advanced"};

  QWidget* Panel;
  QPushButton* BTN_Ok;
  QPushButton* BTN_Cancel;
  QPushButton* BTN_Preview;
  QPushButton* BTN_More;

protected:
  // One row of the panel: the label, then its controls side by side.
  void AddRow(QLabel* label, std::initializer_list<QWidget*> controls, bool advanced);
  // A row of a label LBL_<suffix> and an edit TXT_<suffix>.
  void AddTextRow(QLabel*& label, QLineEdit*& edit, const char* suffix, const char* caption, bool advanced);
  // The comment memo TXT_Comment: no word wrap, Tab moves on.
  QPlainTextEdit* MakeCommentMemo(int height);

  // The field takes the edit's text when they differ; true when it did.
  static bool TakeText(CUE_String& field, const QLineEdit* edit);
  // The REM lines take the memo's non-empty lines when they differ; true when they did.
  static bool TakeLines(TextLine& rem, const QPlainTextEdit* memo);
  static void ShowLines(QPlainTextEdit* memo, const TextLine& rem);
  static std::vector<std::u16string> MemoLines(const QPlainTextEdit* memo);
  // After the rows: measures the advanced rows and opens collapsed unless the settings
  // say otherwise; `firstField` gets the focus when the window is shown.
  void FinishCreation(QWidget* firstField);

  // The modal run of Execute: QDialog::Accepted or QDialog::Rejected.
  int RunModal();

  void showEvent(QShowEvent* event) override;

  virtual void BTN_OkClick() = 0;
  virtual void BTN_PreviewClick() = 0;

private:
  void SetAdvancedVisible(bool visible);
  int LaidOutHeight();

  std::u16string settingsGroup_;
  QGridLayout* fields_;
  std::vector<QWidget*> advanced_;
  QWidget* firstField_ = nullptr;
};
