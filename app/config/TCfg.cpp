/*
 * Builds the configuration dialog and carries its settings between the store, the controls and the
 * tasks that use them. The controls are the working copy: loading writes store values into them,
 * saving reads them back, and Snapshot turns them into a normalised set for a task. The selected
 * access modes and code page are also kept in members, which RefreshConfigControls brings in line
 * after the controls were filled by code. It therefore has to follow each load or reset. OK saves,
 * Cancel reloads the stored values, and destruction saves once more.
 */
#include "app/config/TCfg.h"

#include <climits>
#include <filesystem>
#include <memory>
#include <system_error>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/association/CueAssociation.h"
#include "app/config/ConfigRules.h"
#include "app/config/ConfigValuesStore.h"
#include "app/config/TMaskInput.h"
#include "app/config/TMaskInputTexts.h"
#include "app/program/AppExecutable.h"
#include "app/program/CCodePages.h"
#include "app/program/ChooseFolder.h"
#include "app/program/QtText.h"
#include "app/program/WindowHelpers.h"
#include "app/services/DialogRunner.h"
#include "app/settings/TMyRegistry.h"
#include "app/texts/ReadingOrder.h"
#include "app/widgets/NamedWidget.h"
#include "platform/FilePaths.h"

namespace {

constexpr std::u16string_view kGroup = u"Config";

// The position in this list is both the stored ReadMode or WriteMode and the number cast to
// FileIOMode, so the order must not change. The default of 4 is the last item.
const QStringList kIOModes = {QStringLiteral("(none)"), QStringLiteral("Standard I/O"),
                              QStringLiteral("Standard I/O (Buffered)"), QStringLiteral("Windows I/O"),
                              QStringLiteral("Windows I/O (Buffered)")};
// Positions pair with the table in ThreadPriorityOfIndex; an item added or moved here needs the
// same change there.
const QStringList kPriorities = {
    QStringLiteral("Idle"),         QStringLiteral("Lowest"),  QStringLiteral("Below normal"), QStringLiteral("Normal"),
    QStringLiteral("Above normal"), QStringLiteral("Highest"), QStringLiteral("Time critical")};
// The position is the stored CueCoding, and Snapshot adds one to get the TextEncoding, so the
// order has to match that enumeration.
const QStringList kEncodings = {QStringLiteral("ANSI"),  QStringLiteral("UTF8"),
                                QStringLiteral("UTF16"), QStringLiteral("UTF16 (big-endian)"),
                                QStringLiteral("UTF32"), QStringLiteral("UTF32 (big-endian)")};

// A stored index outside the list leaves the list without a selection.
void SelectListIndex(QComboBox* list, int index) {
  list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

QComboBox* MakeList(QWidget* parent, const char* name, const QStringList& items) {
  auto* list = MakeNamed<QComboBox>(parent, name);
  list->addItems(items);
  return list;
}

QToolButton* MakeToolButton(QWidget* parent, const char* name, QStyle::StandardPixmap glyph) {
  auto* button = MakeNamed<QToolButton>(parent, name);
  button->setIcon(parent->style()->standardIcon(glyph));
  return button;
}

// A label with its control beside it, the control 6 pixels after the label.
QHBoxLayout* LabelledRow(QLabel* label, QWidget* control) {
  // Created without a parent; the page's addLayout call takes ownership of it.
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  row->addWidget(label);
  row->addWidget(control);
  row->addStretch(1);
  label->setBuddy(control);
  return row;
}

QHBoxLayout* MaskRow(QCheckBox* check, QLineEdit* mask, QToolButton* button) {
  auto* row = new QHBoxLayout;
  // The indent shows that the row belongs to the check box above it, which also decides whether
  // the row is enabled.
  row->addSpacing(20);
  row->addWidget(check);
  row->addWidget(mask, 1);
  row->addWidget(button);
  return row;
}

// Limits a 64-bit number to the int range instead of letting the cast wrap: 3000000000 becomes
// 2147483647, while -1 passes unchanged.
int Clamped(int64_t value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

// The order matters: the controls are created first, then the code page list is filled, then the
// signals are connected, and the values go in last, when everything they touch exists.
TCfg::TCfg(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Cfg"));
  DesignLeftToRight(this);
  setWindowTitle(QStringLiteral("Korvalin configuration"));
  Page = MakeNamed<QTabWidget>(this, "Page");
  // Each call appends its own tab, so this order is the tab order; showEvent relies on the General
  // page having index 0.
  BuildGeneralPage();
  BuildTagPage();
  BuildFilePage();
  BuildThreadPage();
  BuildMiscPage();
  BuildButtons();

  // An item's position equals its index in CodePages(), which is how the selection is later turned
  // back into an entry. The list must be full before any values are put in, or SelectListIndex
  // would find every index out of range.
  for (int i = 0; i < CodePages().Count(); ++i) CMB_CodePage->addItem(ToQString(CodePages().GetItem(i)->Name));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BTN_Register);
  buttons->addWidget(BTN_Default);
  buttons->addStretch(1);
  buttons->addWidget(BTN_Ok);
  buttons->addWidget(BTN_Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Page);
  layout->addLayout(buttons);

  // These handlers also run when code changes a check box, so filling the controls already updates
  // the enabled states along the way.
  connect(CHK_M3U, &QCheckBox::toggled, this, &TCfg::ApplyEnableRules);
  connect(CHK_M3UMask, &QCheckBox::toggled, this, &TCfg::ApplyEnableRules);
  connect(CHK_NewCue, &QCheckBox::toggled, this, &TCfg::ApplyEnableRules);
  connect(CHK_NewCueMask, &QCheckBox::toggled, this, &TCfg::ApplyEnableRules);
  for (QRadioButton* radio : {RAD_DirNone, RAD_DirLast, RAD_DirPath})
    connect(radio, &QRadioButton::toggled, this, &TCfg::ApplyEnableRules);
  connect(TXT_M3UMask, &QLineEdit::editingFinished, this, [this] { TXT_MaskExit(TXT_M3UMask); });
  connect(TXT_NewCueMask, &QLineEdit::editingFinished, this, [this] { TXT_MaskExit(TXT_NewCueMask); });
  connect(TXT_Hidden, &QLineEdit::editingFinished, this, &TCfg::TXT_HiddenExit);
  connect(BTN_M3UMask, &QToolButton::clicked, this, [this] { EditDiscMask(CHK_M3UMask, TXT_M3UMask); });
  connect(BTN_NewCueMask, &QToolButton::clicked, this, [this] { EditDiscMask(CHK_NewCueMask, TXT_NewCueMask); });
  connect(BTN_DirPath, &QToolButton::clicked, this, &TCfg::BTN_DirPathClick);
  // The signal comes only when the index really changes, so it cannot be relied on to set the
  // member at the start; RefreshConfigControls assigns both modes directly.
  connect(CMB_ReadMode, &QComboBox::currentIndexChanged, this,
          [this](int index) { SelectedReadMode = static_cast<FileIOMode>(index); });
  connect(CMB_WriteMode, &QComboBox::currentIndexChanged, this,
          [this](int index) { SelectedWriteMode = static_cast<FileIOMode>(index); });
  connect(BTN_Ok, &QPushButton::clicked, this, &TCfg::BTN_OkClick);
  connect(BTN_Cancel, &QPushButton::clicked, this, &TCfg::reject);
  connect(BTN_Default, &QPushButton::clicked, this, &TCfg::BTN_DefaultClick);
  connect(BTN_Register, &QPushButton::clicked, this, &TCfg::BTN_RegisterClick);

  // The controls start as designed, with the defaults, in case the settings cannot be read.
  SetConfigDefaults();
  LoadConfig();
  // Gives the selected modes and code page their first values, which Snapshot reads, even if the
  // dialog is never shown.
  RefreshConfigControls();
}

// The child widgets still exist here, because Qt deletes them in the base class destructor, so
// their values can be read. After a Cancel they hold the stored values again, so the save does not
// bring back discarded edits.
TCfg::~TCfg() { SaveConfig(); }

void TCfg::BuildGeneralPage() {
  TAB_General = MakeNamed<QWidget>(Page, "TAB_General");
  QWidget* tab = TAB_General;
  CHK_Updates = MakeNamed<QCheckBox>(tab, "CHK_Updates", QStringLiteral("Check for new versions at startup"));
  CHK_Detect = MakeNamed<QCheckBox>(tab, "CHK_Detect", QStringLiteral("Detect information about source file audio"));
  // Fixed on and not changeable by the user. It has no place in ConfigValues, so it is neither
  // stored nor reset; Snapshot reads the box itself.
  CHK_Detect->setChecked(true);
  CHK_Detect->setEnabled(false);
  CHK_Cent = MakeNamed<QCheckBox>(tab, "CHK_Cent", QStringLiteral("Shows cents value on tracks length"));
  CHK_SaveStatus = MakeNamed<QCheckBox>(tab, "CHK_SaveStatus", QStringLiteral("Save window status on exit"));
  CHK_M3U = MakeNamed<QCheckBox>(tab, "CHK_M3U", QStringLiteral("Generate .M3U file containing the playlist"));
  CHK_M3UMask = MakeNamed<QCheckBox>(tab, "CHK_M3UMask", QStringLiteral("M3U file mask:"));
  TXT_M3UMask = MakeNamed<QLineEdit>(tab, "TXT_M3UMask");
  BTN_M3UMask = MakeToolButton(tab, "BTN_M3UMask", QStyle::SP_FileDialogDetailedView);
  CHK_NewCue =
      MakeNamed<QCheckBox>(tab, "CHK_NewCue", QStringLiteral("Create a new CUE sheet file at the end of split"));
  CHK_NewCueMask = MakeNamed<QCheckBox>(tab, "CHK_NewCueMask", QStringLiteral("CUE sheet file mask:"));
  TXT_NewCueMask = MakeNamed<QLineEdit>(tab, "TXT_NewCueMask");
  BTN_NewCueMask = MakeToolButton(tab, "BTN_NewCueMask", QStyle::SP_FileDialogDetailedView);
  // The three buttons share the tab as their parent, and that alone makes Qt treat them as one
  // exclusive group. Moving one into another container would let two be selected together.
  RAD_DirNone = MakeNamed<QRadioButton>(tab, "RAD_DirNone", QStringLiteral("Same directory as source"));
  RAD_DirLast = MakeNamed<QRadioButton>(tab, "RAD_DirLast", QStringLiteral("Remember last directory used"));
  RAD_DirPath =
      MakeNamed<QRadioButton>(tab, "RAD_DirPath", QStringLiteral("Output files should go into one directory:"));
  TXT_DirPath = MakeNamed<QLineEdit>(tab, "TXT_DirPath");
  BTN_DirPath = MakeToolButton(tab, "BTN_DirPath", QStyle::SP_DirOpenIcon);
  CHK_DirPathAsk = MakeNamed<QCheckBox>(tab, "CHK_DirPathAsk", QStringLiteral("Popup for path validation"));

  auto* layout = new QVBoxLayout(tab);
  for (QWidget* check : {CHK_Updates, CHK_Detect, CHK_Cent, CHK_SaveStatus, CHK_M3U}) layout->addWidget(check);
  layout->addLayout(MaskRow(CHK_M3UMask, TXT_M3UMask, BTN_M3UMask));
  layout->addWidget(CHK_NewCue);
  layout->addLayout(MaskRow(CHK_NewCueMask, TXT_NewCueMask, BTN_NewCueMask));
  for (QWidget* radio : {RAD_DirNone, RAD_DirLast, RAD_DirPath}) layout->addWidget(radio);
  auto* path = new QHBoxLayout;
  path->addSpacing(20);
  path->addWidget(TXT_DirPath, 1);
  path->addWidget(BTN_DirPath);
  layout->addLayout(path);
  auto* ask = new QHBoxLayout;
  ask->addSpacing(20);
  ask->addWidget(CHK_DirPathAsk);
  layout->addLayout(ask);
  layout->addStretch(1);
  Page->addTab(tab, QStringLiteral("General"));
}

void TCfg::BuildTagPage() {
  TAB_Tag = MakeNamed<QWidget>(Page, "TAB_Tag");
  QWidget* tab = TAB_Tag;
  CHK_Unicode = MakeNamed<QCheckBox>(tab, "CHK_Unicode", QStringLiteral("Write tags in Unicode format"));
  CHK_ID3v1 = MakeNamed<QCheckBox>(tab, "CHK_ID3v1", QStringLiteral("Write ID3v1 tag"));
  CHK_ID3v2 = MakeNamed<QCheckBox>(tab, "CHK_ID3v2", QStringLiteral("Write ID3v2 tag"));
  CHK_Flac = MakeNamed<QCheckBox>(tab, "CHK_Flac", QStringLiteral("Write FLAC tag"));
  CHK_Ape = MakeNamed<QCheckBox>(tab, "CHK_Ape", QStringLiteral("Write APE tag"));
  CHK_Wma = MakeNamed<QCheckBox>(tab, "CHK_Wma", QStringLiteral("WMA tags"));
  auto* layout = new QVBoxLayout(tab);
  for (QWidget* check : {CHK_Unicode, CHK_ID3v1, CHK_ID3v2, CHK_Flac, CHK_Ape, CHK_Wma}) layout->addWidget(check);
  layout->addStretch(1);
  Page->addTab(tab, QStringLiteral("Tag"));
}

void TCfg::BuildFilePage() {
  TAB_File = MakeNamed<QWidget>(Page, "TAB_File");
  QWidget* tab = TAB_File;
  LBL_ReadMode = MakeNamed<QLabel>(tab, "LBL_ReadMode", QStringLiteral("Source file audio reading method"));
  CMB_ReadMode = MakeList(tab, "CMB_ReadMode", kIOModes);
  LBL_WriteMode = MakeNamed<QLabel>(tab, "LBL_WriteMode", QStringLiteral("Destination file audio writing method"));
  CMB_WriteMode = MakeList(tab, "CMB_WriteMode", kIOModes);
  CHK_NoOverwrite = MakeNamed<QCheckBox>(tab, "CHK_NoOverwrite", QStringLiteral("Don't overwrite existing file"));
  LBL_ReadMode->setBuddy(CMB_ReadMode);
  LBL_WriteMode->setBuddy(CMB_WriteMode);
  auto* layout = new QGridLayout(tab);
  layout->addWidget(LBL_ReadMode, 0, 0);
  layout->addWidget(CMB_ReadMode, 0, 1);
  layout->addWidget(LBL_WriteMode, 1, 0);
  layout->addWidget(CMB_WriteMode, 1, 1);
  layout->addWidget(CHK_NoOverwrite, 2, 0, 1, 2);
  // The empty row and column take up the spare space, which keeps the controls together at the top
  // left.
  layout->setRowStretch(3, 1);
  layout->setColumnStretch(2, 1);
  Page->addTab(tab, QStringLiteral("File"));
}

void TCfg::BuildThreadPage() {
  TAB_Thread = MakeNamed<QWidget>(Page, "TAB_Thread");
  QWidget* tab = TAB_Thread;
  CHK_Thread = MakeNamed<QCheckBox>(tab, "CHK_Thread", QStringLiteral("Execute scans and splits in a separate thread"));
  LBL_Thread = MakeNamed<QLabel>(tab, "LBL_Thread", QStringLiteral("Thread priority:"));
  CMB_Thread = MakeList(tab, "CMB_Thread", kPriorities);
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(CHK_Thread);
  layout->addLayout(LabelledRow(LBL_Thread, CMB_Thread));
  layout->addStretch(1);
  Page->addTab(tab, QStringLiteral("Thread"));
}

void TCfg::BuildMiscPage() {
  TAB_Misc = MakeNamed<QWidget>(Page, "TAB_Misc");
  QWidget* tab = TAB_Misc;
  LBL_Hidden = MakeNamed<QLabel>(tab, "LBL_Hidden", QStringLiteral("Hidden track detection margin, in seconds:"));
  TXT_Hidden = MakeNamed<QLineEdit>(tab, "TXT_Hidden");
  // Ten characters are enough for the largest int, 2147483647. A larger entry such as 9999999999
  // also fits, but NormalizeHiddenTime turns it into "20".
  TXT_Hidden->setMaxLength(10);
  LBL_CodePage = MakeNamed<QLabel>(tab, "LBL_CodePage", QStringLiteral("Default ANSI codepage:"));
  // Stays empty here; the constructor adds the code pages once all the tabs are built.
  CMB_CodePage = MakeNamed<QComboBox>(tab, "CMB_CodePage");
  CHK_GenCueComment =
      MakeNamed<QCheckBox>(tab, "CHK_GenCueComment", QStringLiteral("Insert comment on generated CUE sheet files"));
  LBL_NewCueCoding =
      MakeNamed<QLabel>(tab, "LBL_NewCueCoding", QStringLiteral("Text encoding of generated CUE sheet files:"));
  CMB_NewCueCoding = MakeList(tab, "CMB_NewCueCoding", kEncodings);
  LBL_CodePage->setBuddy(CMB_CodePage);
  auto* layout = new QVBoxLayout(tab);
  layout->addLayout(LabelledRow(LBL_Hidden, TXT_Hidden));
  layout->addWidget(LBL_CodePage);
  layout->addWidget(CMB_CodePage);
  layout->addWidget(CHK_GenCueComment);
  layout->addLayout(LabelledRow(LBL_NewCueCoding, CMB_NewCueCoding));
  layout->addStretch(1);
  Page->addTab(tab, QStringLiteral("Miscellaneous"));
}

void TCfg::BuildButtons() {
  BTN_Ok = MakeNamed<QPushButton>(this, "BTN_Ok", style()->standardIcon(QStyle::SP_DialogOkButton),
                                  QStringLiteral("Accept"));
  BTN_Ok->setDefault(true);
  BTN_Cancel = MakeNamed<QPushButton>(this, "BTN_Cancel", style()->standardIcon(QStyle::SP_DialogCancelButton),
                                      QStringLiteral("Cancel"));
  BTN_Default = MakeNamed<QPushButton>(this, "BTN_Default", style()->standardIcon(QStyle::SP_DialogResetButton),
                                       QStringLiteral("Default"));
  BTN_Register = MakeNamed<QPushButton>(this, "BTN_Register", QStringLiteral("Register .CUE file type"));
  // In a dialog, push buttons are auto-default and would take over Enter when focused. Turning
  // that off leaves Enter with Accept.
  for (QPushButton* button : {BTN_Cancel, BTN_Default, BTN_Register}) button->setAutoDefault(false);
}

// Reads the controls exactly as they stand, including blank masks and an unchecked margin text;
// the callers normalise where they need to. A list without a selection gives -1.
ConfigValues TCfg::ControlValues() const {
  ConfigValues values;
  values.CheckUpdates = CHK_Updates->isChecked();
  values.ShowCents = CHK_Cent->isChecked();
  values.SaveStatus = CHK_SaveStatus->isChecked();
  values.M3U = CHK_M3U->isChecked();
  values.M3UMask = CHK_M3UMask->isChecked();
  values.M3UMaskValue = FromQString(TXT_M3UMask->text());
  values.NewCue = CHK_NewCue->isChecked();
  values.NewCueMask = CHK_NewCueMask->isChecked();
  values.NewCueMaskValue = FromQString(TXT_NewCueMask->text());
  values.DirNone = RAD_DirNone->isChecked();
  values.DirLast = RAD_DirLast->isChecked();
  values.DirPath = RAD_DirPath->isChecked();
  values.DirPathValue = FromQString(TXT_DirPath->text());
  values.DirPathAsk = CHK_DirPathAsk->isChecked();
  values.TagUnicode = CHK_Unicode->isChecked();
  values.TagID3v1 = CHK_ID3v1->isChecked();
  values.TagID3v2 = CHK_ID3v2->isChecked();
  values.TagFlac = CHK_Flac->isChecked();
  values.TagApe = CHK_Ape->isChecked();
  values.TagWma = CHK_Wma->isChecked();
  values.ReadMode = CMB_ReadMode->currentIndex();
  values.WriteMode = CMB_WriteMode->currentIndex();
  values.NoOverwrite = CHK_NoOverwrite->isChecked();
  values.UseThread = CHK_Thread->isChecked();
  values.ThreadLvl = CMB_Thread->currentIndex();
  values.HiddenTime = FromQString(TXT_Hidden->text());
  values.CodePage = CMB_CodePage->currentIndex();
  values.CueComment = CHK_GenCueComment->isChecked();
  values.CueCoding = CMB_NewCueCoding->currentIndex();
  return values;
}

// The counterpart of ControlValues: a new setting needs a line in both, or it would be saved
// without being shown or shown without being saved. The selected code page is not updated here,
// which is why callers go on to RefreshConfigControls.
void TCfg::PutControlValues(const ConfigValues& values) {
  CHK_Updates->setChecked(values.CheckUpdates);
  CHK_Cent->setChecked(values.ShowCents);
  CHK_SaveStatus->setChecked(values.SaveStatus);
  CHK_M3U->setChecked(values.M3U);
  // Set even when the playlist option is off: a disabled box keeps its state, so the choice
  // returns when the option is turned on again.
  CHK_M3UMask->setChecked(values.M3UMask);
  TXT_M3UMask->setText(ToQString(values.M3UMaskValue));
  CHK_NewCue->setChecked(values.NewCue);
  CHK_NewCueMask->setChecked(values.NewCueMask);
  TXT_NewCueMask->setText(ToQString(values.NewCueMaskValue));
  // Stored flags are independent and may contradict each other; this reduces them to one choice.
  // DirLast and DirPath both true select the fixed folder.
  SelectDirRadio(SelectedDirChoice(values.DirNone, values.DirLast, values.DirPath));
  TXT_DirPath->setText(ToQString(values.DirPathValue));
  CHK_DirPathAsk->setChecked(values.DirPathAsk);
  CHK_Unicode->setChecked(values.TagUnicode);
  CHK_ID3v1->setChecked(values.TagID3v1);
  CHK_ID3v2->setChecked(values.TagID3v2);
  CHK_Flac->setChecked(values.TagFlac);
  CHK_Ape->setChecked(values.TagApe);
  CHK_Wma->setChecked(values.TagWma);
  SelectListIndex(CMB_ReadMode, values.ReadMode);
  SelectListIndex(CMB_WriteMode, values.WriteMode);
  CHK_NoOverwrite->setChecked(values.NoOverwrite);
  CHK_Thread->setChecked(values.UseThread);
  SelectListIndex(CMB_Thread, values.ThreadLvl);
  TXT_Hidden->setText(ToQString(values.HiddenTime));
  SelectListIndex(CMB_CodePage, values.CodePage);
  CHK_GenCueComment->setChecked(values.CueComment);
  SelectListIndex(CMB_NewCueCoding, values.CueCoding);
}

void TCfg::SelectDirRadio(int choice) {
  // Exclusive radio buttons refuse to be unchecked, and a stored state may select none.
  const std::array<QRadioButton*, 3> radios = {RAD_DirNone, RAD_DirLast, RAD_DirPath};
  // Every button is set explicitly with its exclusivity off, so none depends on Qt clearing the
  // others. Going from choice 2 to 0, the first button is checked while the third still is, until
  // the last round clears it. A choice of -1 matches no index and clears all three.
  for (size_t i = 0; i < radios.size(); ++i) {
    radios[i]->setAutoExclusive(false);
    radios[i]->setChecked(static_cast<int>(i) == choice);
    radios[i]->setAutoExclusive(true);
  }
}

void TCfg::LoadConfig() {
  const std::unique_ptr<TMyRegistry> store = OpenSettingsKey(kGroup);
  // Without a store the controls keep what they show, which in the constructor is the defaults.
  if (!store) return;
  ConfigValues values;
  ReadConfigValues(*store, values);
  PutControlValues(values);
}

void TCfg::SaveConfig() {
  // The controls are written as they stand, without normalising; BTN_OkClick applies the edit
  // rules before it calls this.
  if (const std::unique_ptr<TMyRegistry> store = OpenSettingsKey(kGroup)) WriteConfigValues(*store, ControlValues());
}

void TCfg::SetConfigDefaults() { PutControlValues(ConfigValues()); }

// Brings everything derived from the controls up to date after they were filled by code: the
// selected members, the enabled states and the margin text.
void TCfg::RefreshConfigControls() {
  // A stored index that no longer fits the list left it without a selection, so the first entry is
  // used. This must come before the lookup below, which needs a valid index.
  if (CMB_CodePage->currentIndex() < 0 && CMB_CodePage->count() > 0) CMB_CodePage->setCurrentIndex(0);
  SelectedReadMode = static_cast<FileIOMode>(CMB_ReadMode->currentIndex());
  SelectedWriteMode = static_cast<FileIOMode>(CMB_WriteMode->currentIndex());
  // When there is no such entry, the code page selected before is kept.
  if (const CodePageEntry* entry = CodePages().GetItem(CMB_CodePage->currentIndex()))
    SelectedCodePage = entry->CodePage;
  ApplyEnableRules();
  // Filling an edit by code does not emit editingFinished, so the margin rule is applied by hand:
  // a stored "0" is shown as "20".
  TXT_HiddenExit();
}

// The second value is the list index, not a priority; ThreadPriorityOfIndex does that translation.
TaskOptions TCfg::ThreadChoice() const { return TaskOptions{CHK_Thread->isChecked(), CMB_Thread->currentIndex()}; }

// Gathers what a task needs into a value of its own, so later changes to the controls do not reach
// it. Normalising works on that copy and leaves the text in the edits alone.
ConfigSnapshot TCfg::Snapshot() const {
  ConfigSnapshot snapshot;
  snapshot.Values = ControlValues();
  ConfigValues& values = snapshot.Values;
  // An edit may hold a blank mask at this point, for instance one loaded from the store, since
  // RefreshConfigControls normalises only the margin. Here it becomes "[%A] %T".
  values.M3UMaskValue = NormalizeDiscMask(values.M3UMaskValue);
  values.NewCueMaskValue = NormalizeDiscMask(values.NewCueMaskValue);
  values.HiddenTime = NormalizeHiddenTime(values.HiddenTime);
  snapshot.Detect = CHK_Detect->isChecked();
  snapshot.HiddenSeconds = HiddenTimeSeconds(values.HiddenTime);
  // The list starts at 0 and the enumeration values used here at 1, so index 1, UTF8, becomes 2.
  snapshot.NewCueEncoding = static_cast<TextEncoding>(values.CueCoding + 1);
  snapshot.ReadMode = SelectedReadMode;
  snapshot.WriteMode = SelectedWriteMode;
  // Taken from the member and not from the list. The list has no change handler, so a newly picked
  // code page counts only after OK, whereas a picked access mode counts at once.
  snapshot.CodePage = SelectedCodePage;
  snapshot.Thread = ThreadChoice();
  return snapshot;
}

// Position i belongs to item i of kPriorities: index 3, "Normal", gives 0 and index 5, "Highest",
// gives 2. An index outside the table, such as the -1 of an empty selection, also gives 0.
int TCfg::ThreadPriorityOfIndex(int index) {
  static constexpr std::array<int, 7> kPriority = {-15, -2, -1, 0, 1, 2, 15};
  return index >= 0 && index < static_cast<int>(kPriority.size()) ? kPriority[static_cast<size_t>(index)] : 0;
}

bool TCfg::IsFirstRunOfBuild() {
  std::error_code error;
  // The overload with an error code reports a failure there instead of throwing, and a failure is
  // passed on as size -1.
  const uintmax_t size = std::filesystem::file_size(ToFsPath(AppExecutable()), error);
  return IsFirstRunOfSize(error ? -1 : static_cast<int64_t>(size));
}

// Compares the program's size with the one noted at the last call and notes the new one. With
// nothing stored, a size of 5000000 gives true, and the next call with the same size gives false.
// Two builds of equal size cannot be told apart.
bool TCfg::IsFirstRunOfSize(int64_t size) {
  const int measured = Clamped(size);
  int stored = 0;
  // If the store cannot be opened, stored stays 0 and nothing is noted, so any size but 0 counts
  // as a first run each time.
  if (const std::unique_ptr<TMyRegistry> store = OpenSettingsKey()) {
    // The old size has to be read before the next line replaces it.
    stored = store->ReadIntegerDef(u"FirstTimeAssociation", 0);
    store->TryWriteInteger(u"FirstTimeAssociation", measured);
  }
  return measured != stored;
}

// Escape and the window's close button arrive here too, not just Cancel. The stored values are put
// back before closing, as Snapshot and the destructor read the controls and would otherwise pick
// up the discarded edits.
void TCfg::reject() {
  LoadConfig();
  RefreshConfigControls();
  QDialog::reject();
}

void TCfg::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored. Reloading then would throw away edits in progress, so only a show requested by the
  // program resets the dialog.
  if (!event->spontaneous()) {
    ApplyUIFont(this);
    LoadConfig();
    RefreshConfigControls();
    Page->setCurrentIndex(0);
    CHK_Updates->setFocus();
  }
  QDialog::showEvent(event);
}

void TCfg::ApplyEnableRules() {
  // The five flags are matched to ConfigChecks by position alone. All are bool, so a swapped pair
  // would still compile and would enable the wrong controls.
  const ConfigEnables enables =
      ConfigEnableRules({CHK_M3U->isChecked(), CHK_M3UMask->isChecked(), CHK_NewCue->isChecked(),
                         CHK_NewCueMask->isChecked(), RAD_DirPath->isChecked()});
  CHK_M3UMask->setEnabled(enables.M3UMask);
  // Depends on both boxes: with the playlist option off, the edit and its button are disabled even
  // though the mask box is still ticked.
  TXT_M3UMask->setEnabled(enables.M3UMaskValue);
  BTN_M3UMask->setEnabled(enables.M3UMaskValue);
  CHK_NewCueMask->setEnabled(enables.NewCueMask);
  TXT_NewCueMask->setEnabled(enables.NewCueMaskValue);
  BTN_NewCueMask->setEnabled(enables.NewCueMaskValue);
  TXT_DirPath->setEnabled(enables.DirPath);
  BTN_DirPath->setEnabled(enables.DirPath);
  CHK_DirPathAsk->setEnabled(enables.DirPath);
}

// Opens the mask editor for one of the two disc masks, with the text of its check box as both
// window title and mask name. Only the edited text is taken back; the name just tells the user
// which mask is open.
void TCfg::EditDiscMask(QCheckBox* caption, QLineEdit* mask) {
  auto editor = std::make_unique<TMaskInput>(this);
  ApplyTexts(editor.get(), false);
  editor->setWindowTitle(caption->text());
  editor->SetMaskName(FromQString(caption->text()));
  editor->SetMaskText(FromQString(mask->text()));
  editor->SetDiscMaskMode();
  // Setting the text by code does not emit editingFinished, so the blank-mask rule is not applied
  // here but later, on leaving the edit, on OK or in Snapshot.
  if (GetDialogRunner().Run(*editor)) mask->setText(ToQString(editor->MaskText));
}

// Replaces a blank mask with the default as the user leaves the edit; any other text is written
// back unchanged.
void TCfg::TXT_MaskExit(QLineEdit* edit) { edit->setText(ToQString(NormalizeDiscMask(FromQString(edit->text())))); }

void TCfg::TXT_HiddenExit() { TXT_Hidden->setText(ToQString(NormalizeHiddenTime(FromQString(TXT_Hidden->text())))); }

void TCfg::BTN_DirPathClick() {
  // The path goes in with the current text and comes back with the chosen folder; the edit is
  // rewritten only when the call reports a choice.
  std::u16string path = FromQString(TXT_DirPath->text());
  if (ChooseFolder(this, FromQString(RAD_DirPath->text()), path)) TXT_DirPath->setText(ToQString(path));
}

void TCfg::BTN_OkClick() {
  // Enter confirms without leaving the edits, so their rules run here as well.
  TXT_MaskExit(TXT_M3UMask);
  TXT_MaskExit(TXT_NewCueMask);
  TXT_HiddenExit();
  // Saved after the edit rules above, so the store receives the normalised texts.
  SaveConfig();
  // The access modes already followed their lists through signals; the code page has no such
  // handler and is taken over here.
  if (const CodePageEntry* entry = CodePages().GetItem(CMB_CodePage->currentIndex()))
    SelectedCodePage = entry->CodePage;
  accept();
}

// Changes the controls and selected members but does not write to the store, so Cancel still
// brings back the stored values.
void TCfg::BTN_DefaultClick() {
  SetConfigDefaults();
  RefreshConfigControls();
}

// Acts as soon as it is clicked and apart from the other settings, so a later Cancel does not undo
// it.
void TCfg::BTN_RegisterClick() { ShowCueRegisterResult(this, RegisterCueAssociation()); }
