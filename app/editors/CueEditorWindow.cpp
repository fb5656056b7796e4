/*
 * Builds the frame both editors stand in: a grid of labelled rows, a toggle for the advanced ones,
 * and the accept, preview and cancel buttons. A derived constructor adds its rows and then calls
 * FinishCreation, which measures the advanced rows and restores the toggle from the settings; the
 * destructor stores it again. The toggle's checked state decides visibility, caption and saved
 * value. Static helpers move text between widgets and model and report whether anything changed,
 * which the derived OK handlers gather in Modified.
 */
#include "app/editors/CueEditorWindow.h"

#include <memory>
#include <string>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "app/editors/EditorRules.h"
#include "app/program/QtText.h"
#include "app/program/WindowHelpers.h"
#include "app/services/DialogRunner.h"
#include "app/settings/TMyRegistry.h"
#include "app/texts/ReadingOrder.h"
#include "app/widgets/NamedWidget.h"
#include "baselib/cue/CUE_String.h"
#include "baselib/text/TextLine.h"

CueEditorWindow::CueEditorWindow(QWidget* owner, const char* name, std::u16string_view settingsGroup)
    : QDialog(owner), settingsGroup_(settingsGroup) {
  setObjectName(QLatin1String(name));
  DesignLeftToRight(this);
  Panel = MakeNamed<QWidget>(this, "Panel");
  fields_ = new QGridLayout(Panel);
  fields_->setColumnStretch(1, 1);

  BTN_More = MakeNamed<QPushButton>(this, "BTN_More");
  BTN_More->setCheckable(true);
  BTN_Preview = MakeNamed<QPushButton>(this, "BTN_Preview", style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                       QStringLiteral("Preview"));
  BTN_Ok = MakeNamed<QPushButton>(this, "BTN_Ok", style()->standardIcon(QStyle::SP_DialogOkButton),
                                  QStringLiteral("Accept"));
  BTN_Ok->setDefault(true);
  BTN_Cancel = MakeNamed<QPushButton>(this, "BTN_Cancel", style()->standardIcon(QStyle::SP_DialogCancelButton),
                                      QStringLiteral("Cancel"));
  // Push buttons in a dialog are auto-default, so Enter would press whichever of these has the
  // focus; with that off, Enter goes to BTN_Ok.
  for (QPushButton* button : {BTN_More, BTN_Preview, BTN_Cancel}) button->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(BTN_More);
  buttons->addStretch(1);
  buttons->addWidget(BTN_Preview);
  buttons->addWidget(BTN_Ok);
  buttons->addWidget(BTN_Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Panel);
  layout->addLayout(buttons);
  // A fixed size: no border for resizing, and the window follows its rows.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(BTN_More, &QPushButton::clicked, this, &CueEditorWindow::BTN_MoreClick);
  connect(BTN_Ok, &QPushButton::clicked, this, [this] { BTN_OkClick(); });
  connect(BTN_Preview, &QPushButton::clicked, this, [this] { BTN_PreviewClick(); });
  connect(BTN_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Saving here rather than on accept keeps the toggle's choice after a cancelled run too. BTN_More
// is still alive at this point, since QWidget's destructor deletes the children only afterwards.
CueEditorWindow::~CueEditorWindow() { SaveSettings(); }

void CueEditorWindow::AddRow(QLabel* label, std::initializer_list<QWidget*> controls, bool advanced) {
  // rowCount() is at least 1 even for an empty grid, so the first fields land in row 1 and each
  // call appends below the last.
  const int row = fields_->rowCount();
  // A label stands level with a one-line control and at the top of a memo.
  const bool memo = controls.size() > 0 && qobject_cast<QPlainTextEdit*>(*controls.begin()) != nullptr;
  fields_->addWidget(label, row, 0, Qt::AlignLeft | (memo ? Qt::AlignTop : Qt::AlignVCenter));
  auto* line = new QHBoxLayout;
  for (QWidget* control : controls) line->addWidget(control);
  // Among several controls the stretch takes the spare width; a single control fills the column.
  if (controls.size() > 1) line->addStretch(1);
  fields_->addLayout(line, row, 1);
  if (controls.size() > 0) label->setBuddy(*controls.begin());
  if (!advanced) return;
  // Label and controls are recorded one by one because a layout has no visibility of its own to
  // switch.
  advanced_.push_back(label);
  advanced_.insert(advanced_.end(), controls.begin(), controls.end());
}

void CueEditorWindow::AddTextRow(QLabel*& label, QLineEdit*& edit, const char* suffix, const char* caption,
                                 bool advanced) {
  label = MakeNamed<QLabel>(Panel, ("LBL_" + std::string(suffix)).c_str(), QString::fromLatin1(caption));
  edit = MakeNamed<QLineEdit>(Panel, ("TXT_" + std::string(suffix)).c_str());
  AddRow(label, {edit}, advanced);
}

QPlainTextEdit* CueEditorWindow::MakeCommentMemo(int height) {
  auto* memo = MakeNamed<QPlainTextEdit>(Panel, "TXT_Comment");
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setTabChangesFocus(true);
  memo->setFixedHeight(height);
  return memo;
}

bool CueEditorWindow::TakeText(CUE_String& field, const QLineEdit* edit) {
  const std::u16string typed = FromQString(edit->text());
  if (!(field != typed)) return false;
  field = typed;
  return true;
}

std::vector<std::u16string> CueEditorWindow::MemoLines(const QPlainTextEdit* memo) {
  return MemoRemLines(FromQString(memo->toPlainText()));
}

bool CueEditorWindow::TakeLines(TextLine& rem, const QPlainTextEdit* memo) {
  const std::vector<std::u16string> lines = MemoLines(memo);
  // Empty lines typed into the memo are no change, since MemoLines drops them before the
  // comparison.
  if (SameLines(lines, rem)) return false;
  PutRemLines(lines, rem);
  return true;
}

void CueEditorWindow::ShowLines(QPlainTextEdit* memo, const TextLine& rem) {
  QStringList lines;
  TextLineToStrings(&lines, &rem, true);
  memo->setPlainText(lines.join(u'\n'));
}

// Lays the window out expanded and then collapsed and keeps the difference: heights of 420 and 300
// would give a MoreHeight of 120. Call it after the last AddRow, or later rows are missing from
// the measurement and from the initial hiding.
void CueEditorWindow::FinishCreation(QWidget* firstField) {
  firstField_ = firstField;
  const int expanded = LaidOutHeight();
  SetAdvancedVisible(false);
  MoreHeight = expanded - LaidOutHeight();
  SetAdvancedVisible(true);
  LaidOutHeight();
  LoadSettings();
  // setChecked() in LoadSettings emits no clicked(), so the collapse is done by hand. A checked
  // toggle needs nothing more, as the rows were just shown again.
  if (!BTN_More->isChecked()) BTN_MoreClick();
  UpdateMoreCaption();
}

int CueEditorWindow::LaidOutHeight() {
  // The rows live in the panel's own layout, which keeps its sizes until it is laid out
  // again; before the window is shown nothing does that on its own.
  fields_->invalidate();
  // The panel's layout must settle before the window's layout asks for its size; the fixed-size
  // constraint then resizes the window, which makes height() current.
  fields_->activate();
  Panel->updateGeometry();
  layout()->invalidate();
  layout()->activate();
  return height();
}

void CueEditorWindow::SetAdvancedVisible(bool visible) {
  for (QWidget* control : advanced_) control->setVisible(visible);
}

void CueEditorWindow::BTN_MoreClick() {
  // Qt has already flipped the checked state when clicked() arrives, so this reads the new choice.
  SetAdvancedVisible(BTN_More->isChecked());
  LaidOutHeight();
  UpdateMoreCaption();
}

void CueEditorWindow::UpdateMoreCaption() {
  // AdvancedText itself stays free of arrows, so the caption has to be rebuilt whenever the text
  // or the state changes.
  const std::u16string arrows = BTN_More->isChecked() ? u"\u25B2\u25B2\u25B2 " : u"\u25BC\u25BC\u25BC ";
  BTN_More->setText(ToQString(arrows + AdvancedText));
}

void CueEditorWindow::LoadSettings() {
  const std::unique_ptr<TMyRegistry> store = OpenSettingsKey(settingsGroup_);
  // A store that cannot be opened counts as false. Only the checked state changes here; the rows
  // follow when BTN_MoreClick runs.
  BTN_More->setChecked(store && store->ReadBoolDef(u"Advanced", false));
}

void CueEditorWindow::SaveSettings() {
  if (const std::unique_ptr<TMyRegistry> store = OpenSettingsKey(settingsGroup_))
    store->TryWriteBool(u"Advanced", BTN_More->isChecked());
}

int CueEditorWindow::RunModal() { return GetDialogRunner().Run(*this) ? QDialog::Accepted : QDialog::Rejected; }

void CueEditorWindow::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored, and must not pull the focus away from the field in use.
  if (!event->spontaneous() && firstField_ != nullptr) firstField_->setFocus();
  QDialog::showEvent(event);
}
