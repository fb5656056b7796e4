#pragma once
// The dialog through which the user opens a text file: encoding (with automatic
// detection first) and code page, and a Preview toggle that shows the selected file
// in a window kept directly under the dialog.
#include <memory>
#include <string>

#include "app/dialogs/TTextFileDialog.h"
#include "baselib/text/CTextFile.h"

class QPushButton;
class TPreviewText;

class TTntOpenTextDialog : public TTextFileDialog {
  Q_OBJECT

public:
  explicit TTntOpenTextDialog(QWidget* owner);
  ~TTntOpenTextDialog() override;

  // Stored only for 0 (detect) to 6.
  void SetEncoding(TextEncoding encoding);

  // Null unless Btn_Preview is down.
  TPreviewText* Preview() const { return preview_.get(); }
  // Loads the dialog's current file into the preview, when there is one and the name
  // is a regular file (a pipe or device would never end or would block).
  void RefreshPreview();
  void ClosePreview();
  // Keeps the preview under the dialog and as wide as it, both on the screen.
  void PlacePreview();
  // The dialog within the screen's free area.
  void FitScreen();

  TextEncoding Encoding = TE_Detect;
  std::u16string AutodetectText = u"(Autodetect)";
  QPushButton* Btn_Preview;

protected:
  void FillLists() override;
  void Closed() override;
  void CodePageChosen() override { RefreshPreview(); }
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void EncodingChange(int position);
  void PreviewClick(bool down);

  std::unique_ptr<TPreviewText> preview_;
  QString currentPath_;
  bool placing_ = false;  // PlacePreview moves the dialog, which asks to place it again
};
