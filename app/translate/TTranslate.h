#pragma once
// The translation window: the reference text beside the translation of each key, tabs
// for the sections, markers for what is untranslated, TAB to the next untranslated key,
// previews, new languages and the language's General data. The work itself is done by
// TranslationEditor; this window shows its state and passes on what the user does.
#include <functional>
#include <memory>

#include <QDialog>

#include "language/editor/TranslationEditor.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QTimer;

class TTranslate : public QDialog {
  Q_OBJECT

public:
  // random gives the previews' numbers (tests pass their own).
  explicit TTranslate(QWidget* owner, std::function<int()> random = {});
  ~TTranslate() override;

  TranslationEditor& Editor() { return *editor_; }

  QLabel* LBL_Src;
  QComboBox* CMB_Src;
  QLabel* LBL_Dst;
  QComboBox* CMB_Dst;
  QPushButton* BTN_New;
  QPushButton* BTN_Edit;
  QLabel* LBL_Blink;
  QTabBar* Tab;
  QListWidget* List;
  QGroupBox* GRP_Src;
  QPlainTextEdit* TXT_Src;
  QGroupBox* GRP_Dst;
  QPlainTextEdit* TXT_Dst;
  QPushButton* BTN_Prev1;
  QPushButton* BTN_Prev2;
  QPushButton* BTN_Prev3;
  QCheckBox* CHK_Show;
  QPushButton* BTN_Accept;
  QPushButton* BTN_Cancel;
  QPushButton* BTN_Refresh;
  QPushButton* BTN_Font;
  QTimer* Blink;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void BuildLayout();
  void Connect();
  void FillLanguageCombo(QComboBox* combo);
  // Hands the typed text to the editor: every action starts with it.
  void StoreText();
  // Shows the editor's state: tabs, keys, texts and what can be used.
  void ShowState();
  void ShowTexts();
  void ShowReadingOrder();
  void TabChange(int index);
  void ListClick();
  void CMB_SrcChange();
  void CMB_DstChange();
  void CHK_ShowClick();
  void BTN_NewClick();
  void BTN_EditClick();
  void BTN_AcceptClick();
  void BTN_RefreshClick();
  void BTN_FontClick();
  void Preview(int type);

  std::unique_ptr<TranslationEditor> editor_;
  bool showing_ = false;  // while the widgets are filled from the editor
};
