/*
 * Runs a dialog that edits a list of genres held in the list widget itself, with no second copy
 * beside it. The constructor builds the controls, fills the list from the file and then restores
 * the sort option; the handlers change the rows, and BTN_OkClick writes them back. Genres() reads
 * the rows afresh whenever the rules or the file need them. Whatever changes the rows or the
 * current row must end in LST_ListClick, which brings the text field and the buttons in line with
 * the selection. SelectedGenre carries the choice in before showing and out after acceptance.
 */
#include "app/genres/TGeneri.h"

#include <algorithm>

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "app/genres/GenreFile.h"
#include "app/genres/GenreRules.h"
#include "app/program/AppValues.h"
#include "app/program/QtText.h"
#include "app/program/WindowHelpers.h"
#include "app/services/DialogRunner.h"
#include "app/settings/TMyRegistry.h"
#include "app/texts/ReadingOrder.h"
#include "app/widgets/NamedWidget.h"
#include "platform/Format.h"
#include "platform/MessageBoxService.h"
#include "platform/TextCase.h"

namespace {

constexpr std::u16string_view kSettingsGroup = u"CustomGenres";
constexpr int BoxQuestion = 36;  // question, Yes and No
constexpr int BoxError = 16;

QPushButton* MakeButton(QWidget* parent, const char* name, QStyle::StandardPixmap glyph, const char* caption) {
  return MakeNamed<QPushButton>(parent, name, parent->style()->standardIcon(glyph), QString::fromLatin1(caption));
}

}  // namespace

// The controls must exist before FormCreate fills them. When both the argument and the default
// path are empty, loading and saving simply report failure.
TGeneri::TGeneri(QWidget* owner, std::u16string genreFile)
    : QDialog(owner), genreFile_(genreFile.empty() ? CustomGenresPath() : std::move(genreFile)) {
  setObjectName(QStringLiteral("Generi"));
  DesignLeftToRight(this);
  setWindowTitle(QStringLiteral("Custom genres"));
  BuildLayout();
  FormCreate();
}

// The sort option is stored however the dialog was closed, Cancel included. The check box can
// still be read here, because Qt deletes child widgets later, in the base class destructor.
TGeneri::~TGeneri() { SaveGenreSettings(); }

void TGeneri::BuildLayout() {
  GRP_Genre = MakeNamed<QGroupBox>(this, "GRP_Genre", QStringLiteral("Genre:"));
  TXT_Genre = MakeNamed<QLineEdit>(GRP_Genre, "TXT_Genre");
  BTN_Add = MakeButton(GRP_Genre, "BTN_Add", QStyle::SP_FileDialogNewFolder, "Add");
  LBL_Refusal = MakeNamed<QLabel>(GRP_Genre, "LBL_Refusal");
  LBL_Refusal->setWordWrap(true);
  LBL_Refusal->setForegroundRole(QPalette::Highlight);
  auto* genreArea = new QVBoxLayout(GRP_Genre);
  auto* genreRow = new QHBoxLayout;
  genreRow->addWidget(TXT_Genre, 1);
  genreRow->addWidget(BTN_Add);
  genreArea->addLayout(genreRow);
  genreArea->addWidget(LBL_Refusal);

  GRP_List = MakeNamed<QGroupBox>(this, "GRP_List", QStringLiteral("Genres list:"));
  LST_List = MakeNamed<QListWidget>(GRP_List, "LST_List");
  LST_List->setSelectionMode(QAbstractItemView::SingleSelection);
  BTN_Del = MakeButton(GRP_List, "BTN_Del", QStyle::SP_TrashIcon, "Delete");
  BTN_Mod = MakeButton(GRP_List, "BTN_Mod", QStyle::SP_FileDialogDetailedView, "Modify");
  BTN_Clear = MakeButton(GRP_List, "BTN_Clear", QStyle::SP_DialogResetButton, "Clear");
  CHK_Sort = MakeNamed<QCheckBox>(GRP_List, "CHK_Sort", QStringLiteral("Sort"));
  auto* listButtons = new QVBoxLayout;
  for (QWidget* control : std::initializer_list<QWidget*>{BTN_Del, BTN_Mod, BTN_Clear}) listButtons->addWidget(control);
  listButtons->addStretch(1);
  listButtons->addWidget(CHK_Sort);
  auto* listRow = new QHBoxLayout(GRP_List);
  listRow->addWidget(LST_List, 1);
  listRow->addLayout(listButtons);

  BTN_Ok = MakeButton(this, "BTN_Ok", QStyle::SP_DialogOkButton, "Accept");
  BTN_Cancel = MakeButton(this, "BTN_Cancel", QStyle::SP_DialogCancelButton, "Cancel");
  // Enter in the genre field adds the genre (see eventFilter); elsewhere it confirms.
  for (QPushButton* button : {BTN_Add, BTN_Del, BTN_Mod, BTN_Clear, BTN_Cancel}) button->setAutoDefault(false);
  BTN_Ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BTN_Ok);
  buttons->addWidget(BTN_Cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GRP_Genre);
  layout->addWidget(GRP_List, 1);
  layout->addLayout(buttons);
  resize(360, 380);

  connect(BTN_Add, &QPushButton::clicked, this, &TGeneri::BTN_AddClick);
  // textEdited comes only from the user's typing, not from setText, so filling the field from the
  // list does not wipe the reason for a refusal.
  connect(TXT_Genre, &QLineEdit::textEdited, LBL_Refusal, &QLabel::clear);
  TXT_Genre->installEventFilter(this);
  connect(BTN_Del, &QPushButton::clicked, this, &TGeneri::BTN_DelClick);
  connect(BTN_Mod, &QPushButton::clicked, this, &TGeneri::BTN_ModClick);
  connect(BTN_Clear, &QPushButton::clicked, this, &TGeneri::BTN_ClearClick);
  // toggled also fires when code changes the box, so restoring a stored "on" in LoadGenreSettings
  // sorts the list without a further call.
  connect(CHK_Sort, &QCheckBox::toggled, this, &TGeneri::CHK_SortClick);
  connect(BTN_Ok, &QPushButton::clicked, this, &TGeneri::BTN_OkClick);
  connect(BTN_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(LST_List, &QListWidget::currentRowChanged, this, &TGeneri::LST_ListClick);
  connect(LST_List, &QListWidget::itemDoubleClicked, this, &TGeneri::LST_ListDblClick);
}

// The entries are added before the settings are read, because checking the sort box sorts whatever
// the list holds at that moment.
void TGeneri::FormCreate() {
  std::vector<std::u16string> genres;
  // The result is not needed: a file that cannot be opened leaves the vector, and so the list,
  // empty.
  LoadGenreFile(genreFile_, &genres);
  for (const std::u16string& genre : genres) LST_List->addItem(ToQString(genre));
  SelectRow(LST_List->count() > 0 ? 0 : -1);
  // Called directly because selecting -1 in an empty list changes nothing and so sends no signal;
  // the buttons would otherwise keep their initial state.
  LST_ListClick();
  LoadGenreSettings();
}

std::vector<std::u16string> TGeneri::Genres() const {
  std::vector<std::u16string> genres;
  genres.reserve(static_cast<size_t>(LST_List->count()));
  for (int row = 0; row < LST_List->count(); ++row) genres.push_back(FromQString(LST_List->item(row)->text()));
  return genres;
}

// The leading :: reaches the free function, which this member's name would otherwise hide.
bool TGeneri::IsKnownGenre(const std::u16string& name) const { return ::IsKnownGenre(name, Genres()); }

void TGeneri::UpdateButtons() {
  const bool selected = LST_List->currentRow() >= 0;
  BTN_Del->setEnabled(selected);
  BTN_Mod->setEnabled(selected);
  BTN_Clear->setEnabled(LST_List->count() > 0);
}

void TGeneri::LoadGenreSettings() {
  const std::unique_ptr<TMyRegistry> store = OpenSettingsKey(kSettingsGroup);
  // Without a settings store the box is left unchecked.
  CHK_Sort->setChecked(store && store->ReadBoolDef(u"Sorted", false));
}

void TGeneri::SaveGenreSettings() {
  if (const std::unique_ptr<TMyRegistry> store = OpenSettingsKey(kSettingsGroup))
    store->TryWriteBool(u"Sorted", CHK_Sort->isChecked());
}

void TGeneri::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored; skipping them keeps the user's current selection.
  if (!event->spontaneous()) {
    ApplyUIFont(this);
    int row = -1;
    // The first entry that matches SelectedGenre in any case wins, as the loop stops once `row` is
    // set. Without a match `row` stays -1, which drops the selection of the first entry made by
    // FormCreate.
    for (int i = 0; i < LST_List->count() && row < 0; ++i) {
      if (EqualsNoCase(FromQString(LST_List->item(i)->text()), SelectedGenre)) row = i;
    }
    SelectRow(row);
    UpdateButtons();
  }
  QDialog::showEvent(event);
}

void TGeneri::SelectRow(int row) { LST_List->setCurrentRow(row); }

void TGeneri::LST_ListClick() {
  UpdateButtons();
  const int row = LST_List->currentRow();
  TXT_Genre->setText(row >= 0 ? LST_List->item(row)->text() : QString());
}

void TGeneri::LST_ListDblClick() { BTN_OkClick(); }

// Sees the key presses of TXT_Genre before the field does, through the filter installed in
// BuildLayout.
bool TGeneri::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TXT_Genre && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      BTN_AddClick();
      return true;  // not the default button's Enter: the window stays
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TGeneri::BTN_AddClick() {
  const std::optional<std::u16string> genre = GenreToAdd(FromQString(TXT_Genre->text()), Genres());
  LBL_Refusal->setText(genre ? QString() : ToQString(GenreRefusal(FromQString(TXT_Genre->text()), Genres())));
  if (!genre) return;
  const QString text = ToQString(*genre);
  // The new entry goes to the end unless sorting is on; then it goes after the entries that sort
  // before or with it, which spares sorting the whole list again.
  int row = LST_List->count();
  if (CHK_Sort->isChecked()) {
    QStringList sorted;
    for (const std::u16string& listed : Genres()) sorted.push_back(ToQString(listed));
    row = SortedGenrePosition(sorted, text);
  }
  LST_List->insertItem(row, text);
  SelectRow(row);
  LST_ListClick();
  LST_List->setFocus();
}

bool TGeneri::Confirm(const std::u16string& text) {
  MessageBoxService* boxes = GetMessageBoxService();
  // Without a message box service the answer counts as No, so nothing is deleted unasked.
  return boxes != nullptr && boxes->Show(this, AppTitle(), text, BoxQuestion) == MB_ANSWER_YES;
}

void TGeneri::BTN_DelClick() {
  const int row = LST_List->currentRow();
  if (row < 0) return;
  if (!Confirm(Format(DeleteMexText, FromQString(LST_List->item(row)->text())))) return;
  // takeItem removes the row and hands its item to the caller, which has to delete it.
  delete LST_List->takeItem(row);
  // Moves to the entry above: deleting row 3 selects row 2, deleting row 0 selects the new row 0,
  // and an emptied list selects nothing.
  SelectRow(LST_List->count() > 0 ? std::max(row - 1, 0) : -1);
  LST_ListClick();
}

void TGeneri::BTN_ModClick() {
  const int row = LST_List->currentRow();
  if (row < 0) return;
  QInputDialog box(this);
  box.setObjectName(QStringLiteral("ModifyGenre"));
  box.setInputMode(QInputDialog::TextInput);
  // An ampersand marks the shortcut letter on a button, but a window title would show it as a
  // character.
  box.setWindowTitle(BTN_Mod->text().remove(QLatin1Char('&')));
  box.setLabelText(GRP_Genre->title());
  box.setTextValue(LST_List->item(row)->text());
  const bool confirmed = GetDialogRunner().Run(box);
  const std::optional<std::u16string> genre =
      GenreAfterModify(confirmed ? std::optional<std::u16string>(FromQString(box.textValue())) : std::nullopt);
  if (genre) {
    LST_List->item(row)->setText(ToQString(*genre));
    if (CHK_Sort->isChecked()) {
      // SortList moves the item objects without recreating them, so this pointer still finds the
      // entry at its new row.
      QListWidgetItem* changed = LST_List->item(row);
      SortList();
      SelectRow(LST_List->row(changed));
    }
  }
  // Changing an entry's text does not change the current row and so sends no signal; the field is
  // refreshed here. After a cancelled box this puts the entry's own text back into the field.
  LST_ListClick();
}

void TGeneri::BTN_ClearClick() {
  if (!Confirm(ClearMexText)) return;
  LST_List->clear();
  LST_ListClick();
}

void TGeneri::CHK_SortClick() {
  // Switching the option off leaves the entries as they stand; the order before sorting is not
  // kept anywhere.
  if (CHK_Sort->isChecked()) SortList();
}

// Sorts the entries in place, keeping the selected one selected.
void TGeneri::SortList() {
  // Read before the list is emptied, since taking items out moves the current row.
  QListWidgetItem* selected = LST_List->currentItem();
  std::vector<QListWidgetItem*> items;
  while (LST_List->count() > 0) items.push_back(LST_List->takeItem(0));
  // The items belong to this function from takeItem until addItem gives them back to the list, so
  // no path between the two may leave early.
  const QCollator collator = GenreCollator();
  std::stable_sort(items.begin(), items.end(), [&collator](const QListWidgetItem* a, const QListWidgetItem* b) {
    return collator.compare(a->text(), b->text()) < 0;
  });
  for (QListWidgetItem* item : items) LST_List->addItem(item);
  // The current row wandered while the items were taken out; the saved pointer leads back to the
  // same entry.
  SelectRow(selected != nullptr ? LST_List->row(selected) : -1);
}

void TGeneri::BTN_OkClick() {
  // Set before saving, so the caller gets the selection even when the file cannot be written; the
  // window closes as accepted in both cases.
  if (const int row = LST_List->currentRow(); row >= 0) SelectedGenre = FromQString(LST_List->item(row)->text());
  if (!SaveGenreFile(genreFile_, Genres())) {
    if (MessageBoxService* boxes = GetMessageBoxService()) {
      boxes->Show(this, AppTitle(),
                  Format(u"Cannot save to genre file \"%s\": probably it is marked as read-only!", genreFile_), BoxError);
    }
  }
  accept();
}
