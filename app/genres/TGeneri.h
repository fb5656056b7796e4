#pragma once
// The custom genres editor: a genre field with Add, the list with Delete, Modify, Clear
// and the sort option, OK and Cancel. The list reaches the custom genres file only
// through OK; the sort option lives in the settings group CustomGenres (Sorted).
#include <string>
#include <vector>

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TGeneri : public QDialog {
  Q_OBJECT

public:
  // `genreFile` is the file the list is read from and written to; empty: the user's
  // custom genres file.
  explicit TGeneri(QWidget* owner, std::u16string genreFile = {});
  ~TGeneri() override;

  // Given before showing: the genre to select; after OK: the selected genre (unchanged
  // when none is selected).
  std::u16string SelectedGenre;
  std::u16string DeleteMexText{u"Do you really want delete genre \"%s\"?"};
  std::u16string ClearMexText{u"Do you really want delete the whole genres list?"};

  bool IsKnownGenre(const std::u16string& name) const;
  void UpdateButtons();
  void LoadGenreSettings();
  void SaveGenreSettings();
  // The entries of the list, top to bottom.
  std::vector<std::u16string> Genres() const;

  void LST_ListClick();
  void LST_ListDblClick();
  void BTN_AddClick();
  void BTN_DelClick();
  void BTN_ModClick();
  void BTN_ClearClick();
  void CHK_SortClick();
  void BTN_OkClick();

  QGroupBox* GRP_Genre;
  QLineEdit* TXT_Genre;
  QPushButton* BTN_Add;
  // Why the last Add was refused; empty otherwise.
  QLabel* LBL_Refusal;
  QGroupBox* GRP_List;
  QListWidget* LST_List;
  QPushButton* BTN_Del;
  QPushButton* BTN_Mod;
  QPushButton* BTN_Clear;
  QCheckBox* CHK_Sort;
  QPushButton* BTN_Ok;
  QPushButton* BTN_Cancel;

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildLayout();
  void FormCreate();
  // Asks a Yes/No question owned by the editor; true on Yes.
  bool Confirm(const std::u16string& text);
  void SortList();
  void SelectRow(int row);

  std::u16string genreFile_;
};
