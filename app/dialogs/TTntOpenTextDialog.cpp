#include "app/dialogs/TTntOpenTextDialog.h"

#include <filesystem>
#include <system_error>

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/dialogs/TPreviewText.h"
#include "app/program/QtText.h"
#include "platform/FilePaths.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kPreviewHeight = 300;

bool IsRegularFile(const QString& path) {
  if (path.isEmpty()) return false;
  std::error_code error;
  return std::filesystem::is_regular_file(ToFsPath(FromQString(path)), error);
}

}  // namespace

TTntOpenTextDialog::TTntOpenTextDialog(QWidget* owner)
    : TTextFileDialog(owner, AcceptOpen), Btn_Preview(new QPushButton(u"Preview"_s, this)) {
  Btn_Preview->setObjectName(u"Btn_Preview"_s);
  Btn_Preview->setCheckable(true);
  // The encoding row first, then the code page; the Preview button under OK and Cancel.
  const int firstRow = Grid() ? Grid()->rowCount() : 0;
  AddRow(Label_ENC, Combo_ENC);
  AddRow(Label_ACP, Combo_ACP);
  if (Grid()) Grid()->addWidget(Btn_Preview, firstRow, 2);
  connect(Combo_ENC, &QComboBox::currentIndexChanged, this, &TTntOpenTextDialog::EncodingChange);
  connect(Btn_Preview, &QPushButton::toggled, this, &TTntOpenTextDialog::PreviewClick);
  connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) {
    currentPath_ = path;
    RefreshPreview();
  });
  installEventFilter(this);
}

TTntOpenTextDialog::~TTntOpenTextDialog() = default;

void TTntOpenTextDialog::SetEncoding(TextEncoding encoding) {
  if (encoding <= TE_Utf32BE) Encoding = encoding;
}

void TTntOpenTextDialog::FillLists() {
  {
    const QSignalBlocker quiet(Combo_ENC);
    Combo_ENC->clear();
    Combo_ENC->addItems({ToQString(AutodetectText), u"ANSI"_s, u"UTF8"_s, u"UTF16"_s, u"UTF16 (big-endian)"_s,
                         u"UTF32"_s, u"UTF32 (big-endian)"_s});
    Combo_ENC->setCurrentIndex(Encoding);
  }
  FillCodePages();
  EnableCodePage(Encoding < TE_Utf8);
  Btn_Preview->setChecked(false);
  currentPath_ = selectedFiles().value(0);
}

void TTntOpenTextDialog::EncodingChange(int position) {
  if (position < TE_Detect || position > TE_Utf32BE) {
    Encoding = TE_Detect;
    return;
  }
  Encoding = static_cast<TextEncoding>(position);
  EnableCodePage(Encoding < TE_Utf8);
  RefreshPreview();
}

void TTntOpenTextDialog::PreviewClick(bool down) {
  if (!down) {
    ClosePreview();
    return;
  }
  // A tool window of the dialog, so that the modal dialog leaves it usable (it scrolls).
  preview_ = std::make_unique<TPreviewText>(this);
  preview_->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint);
  preview_->resize(preview_->width(), kPreviewHeight);
  PlacePreview();
  RefreshPreview();
  preview_->show();
}

void TTntOpenTextDialog::RefreshPreview() {
  if (!preview_ || !IsRegularFile(currentPath_)) return;
  preview_->LoadFile(FromQString(currentPath_), CodePage, Encoding);
}

void TTntOpenTextDialog::ClosePreview() {
  preview_.reset();
  if (Btn_Preview->isChecked()) {
    const QSignalBlocker quiet(Btn_Preview);
    Btn_Preview->setChecked(false);
  }
}

void TTntOpenTextDialog::PlacePreview() {
  if (!preview_) return;
  const QRect dialog = frameGeometry();
  preview_->move(dialog.left(), dialog.bottom() + 1);
  preview_->resize(dialog.width(), preview_->height());
}

void TTntOpenTextDialog::Closed() { ClosePreview(); }

bool TTntOpenTextDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == this) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize: PlacePreview(); break;
      case QEvent::Hide: ClosePreview(); break;
      default: break;
    }
  }
  return TTextFileDialog::eventFilter(watched, event);
}
