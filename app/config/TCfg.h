#pragma once
// The configuration dialog. Its controls hold the configuration between showings; the
// settings group "Config" keeps it between runs. Loading happens at creation, at every
// showing and on Cancel (also Escape and the title bar's close button); saving on OK and
// when the dialog is destroyed. Tasks take a ConfigSnapshot when they start.
#include <array>
#include <cstdint>
#include <string>

#include <QDialog>

#include "sheetwork/TaskStep.h"
#include "sheetwork/config/ConfigSnapshot.h"
#include "sheetwork/config/ConfigValues.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;

class TCfg : public QDialog {
  Q_OBJECT

public:
  explicit TCfg(QWidget* owner);
  ~TCfg() override;

  void LoadConfig();
  void SaveConfig();
  void SetConfigDefaults();
  void RefreshConfigControls();

  // The controls' values as the settings keep them, and back.
  ConfigValues ControlValues() const;
  void PutControlValues(const ConfigValues& values);
  // Everything a task reads, taken now.
  ConfigSnapshot Snapshot() const;
  // Whether and at which priority tasks run on a worker thread.
  TaskOptions ThreadChoice() const;

  // The priority of a CMB_Thread index for a task that runs on the calling thread:
  // -15, -2, -1, 0, 1, 2, 15 for 0..6, else 0.
  static int ThreadPriorityOfIndex(int index);
  // True when the running program file's size differs from the one stored at the last
  // start (FirstTimeAssociation), which is then replaced by it.
  static bool IsFirstRunOfBuild();
  // The same for a given size (-1: the file could not be read).
  static bool IsFirstRunOfSize(int64_t size);

  FileIOMode SelectedReadMode = FileIO_None;
  FileIOMode SelectedWriteMode = FileIO_None;
  int SelectedCodePage = 0;

  QTabWidget* Page;
  QWidget* TAB_General;
  QWidget* TAB_Tag;
  QWidget* TAB_File;
  QWidget* TAB_Thread;
  QWidget* TAB_Misc;

  QCheckBox* CHK_Updates;
  QCheckBox* CHK_Detect;
  QCheckBox* CHK_Cent;
  QCheckBox* CHK_SaveStatus;
  QCheckBox* CHK_M3U;
  QCheckBox* CHK_M3UMask;
  QLineEdit* TXT_M3UMask;
  QToolButton* BTN_M3UMask;
  QCheckBox* CHK_NewCue;
  QCheckBox* CHK_NewCueMask;
  QLineEdit* TXT_NewCueMask;
  QToolButton* BTN_NewCueMask;
  QRadioButton* RAD_DirNone;
  QRadioButton* RAD_DirLast;
  QRadioButton* RAD_DirPath;
  QLineEdit* TXT_DirPath;
  QToolButton* BTN_DirPath;
  QCheckBox* CHK_DirPathAsk;

  QCheckBox* CHK_Unicode;
  QCheckBox* CHK_ID3v1;
  QCheckBox* CHK_ID3v2;
  QCheckBox* CHK_Flac;
  QCheckBox* CHK_Ape;
  QCheckBox* CHK_Wma;

  QLabel* LBL_ReadMode;
  QComboBox* CMB_ReadMode;
  QLabel* LBL_WriteMode;
  QComboBox* CMB_WriteMode;
  QCheckBox* CHK_NoOverwrite;

  QCheckBox* CHK_Thread;
  QLabel* LBL_Thread;
  QComboBox* CMB_Thread;

  QLabel* LBL_Hidden;
  QLineEdit* TXT_Hidden;
  QLabel* LBL_CodePage;
  QComboBox* CMB_CodePage;
  QCheckBox* CHK_GenCueComment;
  QLabel* LBL_NewCueCoding;
  QComboBox* CMB_NewCueCoding;

  QPushButton* BTN_Ok;
  QPushButton* BTN_Cancel;
  QPushButton* BTN_Default;
  QPushButton* BTN_Register;

public slots:
  // Cancel, Escape and the title bar's close button: every change since the last load
  // is discarded.
  void reject() override;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void BuildGeneralPage();
  void BuildTagPage();
  void BuildFilePage();
  void BuildThreadPage();
  void BuildMiscPage();
  void BuildButtons();

  void ApplyEnableRules();
  void SelectDirRadio(int choice);
  void EditDiscMask(QCheckBox* caption, QLineEdit* mask);
  void TXT_MaskExit(QLineEdit* edit);
  void TXT_HiddenExit();
  void BTN_DirPathClick();
  void BTN_OkClick();
  void BTN_DefaultClick();
  void BTN_RegisterClick();
};
