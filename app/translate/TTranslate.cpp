/*
 * Connects the widgets of the translation dialog to a TranslationEditor, which holds the current
 * tab, key and languages. A user action first stores the typed text, then changes the editor, then
 * redraws what that change can affect: ShowState for everything, ShowTexts for the two text boxes.
 * Filling widgets fires the same signals as the user does, so showing_ is set meanwhile and the
 * handlers for tabs, keys and languages return at once. Storing has to come before any move, while
 * the editor still stands on the key the text belongs to.
 */
#include "app/translate/TTranslate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/program/FlagPicture.h"
#include "app/program/QtText.h"
#include "app/services/DialogRunner.h"
#include "app/translate/TFLangInfo.h"
#include "app/widgets/NamedWidget.h"
#include "language/LanguageFileMarker.h"
#include "language/TheLanguage.h"

namespace {

constexpr int BoxInformation = 64;
constexpr int BoxWarning = 48;
constexpr int BoxError = 16;

// Replaces only the pair, so "a\r\nb" becomes "a\nb" while a lone carriage return stays.
QString WithoutCarriageReturns(const std::u16string& text) {
  QString shown = ToQString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

}  // namespace

TTranslate::TTranslate(QWidget* owner, std::function<int()> random)
    : QDialog(owner), editor_(std::make_unique<TranslationEditor>(TheLanguage.get(), std::move(random), this)) {
  setObjectName(QStringLiteral("Translate"));
  QFont font(QStringLiteral("Courier New"));
  font.setPixelSize(11);
  setFont(font);
  setSizeGripEnabled(true);
  BuildLayout();
  Connect();
  // With a disabled editor the whole dialog is disabled, and the combos, tabs and texts stay
  // unfilled.
  setEnabled(editor_->Enabled());
  if (editor_->Enabled()) {
    // The combos need their entries before ShowState, which selects the editor's two languages in
    // them by index.
    FillLanguageCombo(CMB_Src);
    FillLanguageCombo(CMB_Dst);
    editor_->Start(CHK_Show->isChecked());
    ShowState();
  }
  LBL_Blink->setText(ToQString(LanguageFileMarker) + QStringLiteral("= Fields prefixed by this sign, must be translated!"));
  Blink->start();
}

TTranslate::~TTranslate() { Blink->stop(); }

void TTranslate::BuildLayout() {
  LBL_Src = MakeNamed<QLabel>(this, "LBL_Src", QStringLiteral("Reference language:"));
  CMB_Src = MakeNamed<QComboBox>(this, "CMB_Src");
  LBL_Dst = MakeNamed<QLabel>(this, "LBL_Dst", QStringLiteral("Translation language:"));
  CMB_Dst = MakeNamed<QComboBox>(this, "CMB_Dst");
  BTN_New = MakeNamed<QPushButton>(this, "BTN_New", QStringLiteral("New"));
  BTN_Edit = MakeNamed<QPushButton>(this, "BTN_Edit", QStringLiteral("Edit"));
  LBL_Blink = MakeNamed<QLabel>(this, "LBL_Blink");
  // The notice keeps its room while it blinks off, so nothing below it moves.
  QSizePolicy blinkPolicy = LBL_Blink->sizePolicy();
  blinkPolicy.setRetainSizeWhenHidden(true);
  LBL_Blink->setSizePolicy(blinkPolicy);
  Tab = MakeNamed<QTabBar>(this, "Tab");
  List = MakeNamed<QListWidget>(this, "List");
  GRP_Src = MakeNamed<QGroupBox>(this, "GRP_Src", QStringLiteral("Reference:"));
  TXT_Src = MakeNamed<QPlainTextEdit>(GRP_Src, "TXT_Src");
  TXT_Src->setReadOnly(true);
  TXT_Src->setLineWrapMode(QPlainTextEdit::NoWrap);
  GRP_Dst = MakeNamed<QGroupBox>(this, "GRP_Dst", QStringLiteral("Translate here (press TAB key when complete):"));
  TXT_Dst = MakeNamed<QPlainTextEdit>(GRP_Dst, "TXT_Dst");
  TXT_Dst->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Lets eventFilter see the TAB key before the box inserts it as a character, and notice the box
  // losing focus.
  TXT_Dst->installEventFilter(this);
  BTN_Prev1 = MakeNamed<QPushButton>(this, "BTN_Prev1", QStringLiteral("Preview"));
  BTN_Prev2 = MakeNamed<QPushButton>(this, "BTN_Prev2", QStringLiteral("Preview"));
  BTN_Prev3 = MakeNamed<QPushButton>(this, "BTN_Prev3", QStringLiteral("Preview"));
  CHK_Show = MakeNamed<QCheckBox>(this, "CHK_Show", QStringLiteral("Show translated fields too"));
  BTN_Accept = MakeNamed<QPushButton>(this, "BTN_Accept", QStringLiteral("Accept"));
  BTN_Accept->setDefault(true);
  BTN_Cancel = MakeNamed<QPushButton>(this, "BTN_Cancel", QStringLiteral("Cancel"));
  BTN_Refresh = MakeNamed<QPushButton>(this, "BTN_Refresh", QStringLiteral("Refresh"));
  BTN_Font = MakeNamed<QPushButton>(this, "BTN_Font", QStringLiteral("Font"));
  Blink = new QTimer(this);
  Blink->setObjectName(QStringLiteral("Blink"));
  // Each timeout flips the visibility, so the notice is shown for half a second and hidden for
  // half a second.
  Blink->setInterval(500);

  auto* languages = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{LBL_Src, CMB_Src, LBL_Dst, CMB_Dst, BTN_New, BTN_Edit})
    languages->addWidget(w);
  (new QVBoxLayout(GRP_Src))->addWidget(TXT_Src);
  auto* dstLayout = new QVBoxLayout(GRP_Dst);
  dstLayout->addWidget(TXT_Dst);
  auto* previews = new QHBoxLayout;
  previews->addStretch(1);
  for (QPushButton* b : {BTN_Prev1, BTN_Prev2, BTN_Prev3}) previews->addWidget(b);
  dstLayout->addLayout(previews);
  auto* texts = new QSplitter(Qt::Vertical, this);
  texts->addWidget(GRP_Src);
  texts->addWidget(GRP_Dst);
  auto* work = new QSplitter(Qt::Horizontal, this);
  work->addWidget(List);
  work->addWidget(texts);
  // Index 1 is the splitter with the texts, which is favoured over the key list when the window
  // grows.
  work->setStretchFactor(1, 3);
  auto* bottom = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{CHK_Show, BTN_Refresh, BTN_Font}) bottom->addWidget(w);
  bottom->addStretch(1);
  bottom->addWidget(BTN_Accept);
  bottom->addWidget(BTN_Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(languages);
  layout->addWidget(LBL_Blink);
  layout->addWidget(Tab);
  layout->addWidget(work, 1);
  layout->addLayout(bottom);
  resize(760, 520);
}

void TTranslate::Connect() {
  connect(Tab, &QTabBar::currentChanged, this, &TTranslate::TabChange);
  connect(List, &QListWidget::currentRowChanged, this, &TTranslate::ListClick);
  connect(CMB_Src, &QComboBox::currentIndexChanged, this, &TTranslate::CMB_SrcChange);
  connect(CMB_Dst, &QComboBox::currentIndexChanged, this, &TTranslate::CMB_DstChange);
  // clicked is not emitted by setChecked, unlike toggled. ShowState can therefore set the box
  // without running CHK_ShowClick, which does not test showing_.
  connect(CHK_Show, &QCheckBox::clicked, this, &TTranslate::CHK_ShowClick);
  connect(BTN_New, &QPushButton::clicked, this, &TTranslate::BTN_NewClick);
  connect(BTN_Edit, &QPushButton::clicked, this, &TTranslate::BTN_EditClick);
  connect(BTN_Accept, &QPushButton::clicked, this, &TTranslate::BTN_AcceptClick);
  connect(BTN_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(BTN_Refresh, &QPushButton::clicked, this, &TTranslate::BTN_RefreshClick);
  connect(BTN_Font, &QPushButton::clicked, this, &TTranslate::BTN_FontClick);
  connect(BTN_Prev1, &QPushButton::clicked, this, [this] { Preview(BoxInformation); });
  connect(BTN_Prev2, &QPushButton::clicked, this, [this] { Preview(BoxWarning); });
  connect(BTN_Prev3, &QPushButton::clicked, this, [this] { Preview(BoxError); });
  connect(Blink, &QTimer::timeout, this, [this] { LBL_Blink->setVisible(!LBL_Blink->isVisible()); });
}

void TTranslate::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (editor_->Enabled()) TXT_Dst->setFocus();
}

void TTranslate::FillLanguageCombo(QComboBox* combo) {
  // Clearing a combo and adding its first entry both change the current index, which would
  // otherwise run the language handlers. Afterwards the combo stands on its first entry until
  // ShowState selects the right one.
  showing_ = true;
  combo->clear();
  for (int i = 0; i < TheLanguage->Count; ++i) {
    combo->addItem(QIcon(FlagPicture(TheLanguage->GetFlagFile(i))), ToQString(TheLanguage->GetName(i)));
  }
  showing_ = false;
}

bool TTranslate::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TXT_Dst) {
    // Shift+TAB arrives as Key_Backtab and so is left to the normal handling.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
      StoreText();
      editor_->NextUntranslated();
      ShowState();
      // Consumes the key, so no tab character gets into the translation.
      return true;
    }
    // Catches leaving the box by mouse or other means; the event still goes on, as the box needs
    // it to update itself.
    if (event->type() == QEvent::FocusOut) StoreText();
  }
  return QDialog::eventFilter(watched, event);
}

void TTranslate::StoreText() {
  // Disabling the box in ShowTexts can take its focus away and lead here through eventFilter.
  // Without this test a half-filled window would be stored as the user's text.
  if (showing_ || !editor_->Enabled()) return;
  // The text is handed over with bare "\n" line ends, as the box holds them.
  editor_->StoreText(FromQString(TXT_Dst->toPlainText()));
  // Markers follow what was stored.
  const std::vector<std::u16string> tabs = editor_->TabCaptions();
  // Captions are rewritten in place instead of rebuilding the rows, so the current tab and row
  // survive; ListClick relies on this when it reads the current row after storing. The shorter
  // side limits the loop: with 5 tabs and 4 captions, 4 are rewritten.
  for (int i = 0; i < Tab->count() && i < static_cast<int>(tabs.size()); ++i) Tab->setTabText(i, ToQString(tabs[i]));
  const std::vector<std::u16string> keys = editor_->KeyCaptions();
  for (int i = 0; i < List->count() && i < static_cast<int>(keys.size()); ++i) List->item(i)->setText(ToQString(keys[i]));
}

void TTranslate::ShowState() {
  // Held until the end, since removing and adding tabs, clearing the list and selecting entries
  // all emit change signals.
  showing_ = true;
  while (Tab->count() > 0) Tab->removeTab(0);
  for (const std::u16string& caption : editor_->TabCaptions()) Tab->addTab(ToQString(caption));
  // The first tab added becomes current by itself, so the editor's own index is set once all tabs
  // exist.
  Tab->setCurrentIndex(editor_->TabIndex);
  List->clear();
  for (const std::u16string& caption : editor_->KeyCaptions()) List->addItem(ToQString(caption));
  List->setCurrentRow(editor_->KeyIndex);
  CMB_Src->setCurrentIndex(editor_->SrcIndex);
  CMB_Dst->setCurrentIndex(editor_->DstIndex);
  // A change the editor refused (its edits could not be saved) is undone here too.
  if (editor_->Enabled()) CHK_Show->setChecked(editor_->ShowTranslated);
  // Refresh can be used only while translated fields are hidden. It must follow the line that may
  // put the check box back.
  BTN_Refresh->setEnabled(!CHK_Show->isChecked());
  ShowTexts();
  ShowReadingOrder();
  showing_ = false;
}

void TTranslate::ShowTexts() {
  // The earlier value is put back instead of false, because ShowState calls this in the middle of
  // its own filling and must stay guarded to its end.
  const bool showing = showing_;
  showing_ = true;
  TXT_Src->setPlainText(WithoutCarriageReturns(editor_->ReferenceText()));
  TXT_Dst->setPlainText(WithoutCarriageReturns(editor_->WorkingText()));
  // Nothing to translate without a key.
  TXT_Dst->setEnabled(editor_->HasKey());
  showing_ = showing;
}

void TTranslate::ShowReadingOrder() {
  // Any order other than 0 turns the box right to left, so 1, 2 and 3 look the same here.
  TXT_Dst->setLayoutDirection(editor_->ReadingOrder() != 0 ? Qt::RightToLeft : Qt::LeftToRight);
}

void TTranslate::TabChange(int index) {
  if (showing_) return;
  StoreText();
  editor_->SelectTab(index);
  // The key list belongs to the tab, so everything is rebuilt.
  ShowState();
}

void TTranslate::ListClick() {
  if (showing_) return;
  StoreText();
  editor_->SelectKey(List->currentRow());
  // Only the texts change with the key; rebuilding the list from inside its own signal is avoided.
  ShowTexts();
}

void TTranslate::CMB_SrcChange() {
  if (showing_) return;
  StoreText();
  editor_->ChooseReference(CMB_Src->currentIndex());
  ShowTexts();
}

void TTranslate::CMB_DstChange() {
  if (showing_) return;
  StoreText();
  editor_->ChooseTranslation(CMB_Dst->currentIndex());
  // A full redraw, which also sets the combo back to the editor's language if the choice was not
  // taken.
  ShowState();
}

void TTranslate::CHK_ShowClick() {
  StoreText();
  editor_->SetShowTranslated(CHK_Show->isChecked());
  ShowState();
}

void TTranslate::BTN_NewClick() {
  StoreText();
  LangInfo info;
  TFLangInfo dialog(this, &info);
  dialog.setWindowTitle(QStringLiteral("New language..."));
  if (!GetDialogRunner().Run(dialog)) return;
  // On refusal the combos and the state on screen are left alone; otherwise the language list is
  // read anew for both combos before ShowState selects in them.
  if (editor_->NewLanguage(info) == TranslationEditor::NewResult::Refused) return;
  FillLanguageCombo(CMB_Src);
  FillLanguageCombo(CMB_Dst);
  ShowState();
}

void TTranslate::BTN_EditClick() {
  StoreText();
  // A copy, so cancelling the dialog leaves the editor's record untouched.
  LangInfo info = editor_->Working.Info;
  TFLangInfo dialog(this, &info);
  dialog.setWindowTitle(QStringLiteral("Edit language..."));
  dialog.LockName();
  if (!GetDialogRunner().Run(dialog)) return;
  editor_->EditInfo(info);
  ShowReadingOrder();
}

void TTranslate::BTN_AcceptClick() {
  StoreText();
  // The window closes only when the editor reports success; otherwise it stays open with the text
  // still in place.
  if (editor_->Accept()) accept();
}

void TTranslate::BTN_RefreshClick() {
  StoreText();
  editor_->Refresh();
  ShowState();
}

void TTranslate::BTN_FontClick() {
  StoreText();
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, font(), this);
  // Sets the font on the dialog, from which the child widgets inherit it.
  if (ok) setFont(chosen);
}

void TTranslate::Preview(int type) {
  StoreText();
  // The preview takes the text as it stands in the box, with the kind of message box chosen by the
  // button.
  editor_->PreviewMessage(FromQString(TXT_Dst->toPlainText()), type);
}
