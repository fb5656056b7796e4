#include "app/dialogs/TTntOpenTextDialog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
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
  // A typed or pasted name is the file to preview as soon as it names one.
  if (QLineEdit* edit = FileNameEdit()) {
    connect(edit, &QLineEdit::textChanged, this, [this] {
      const QString typed = TypedFile();
      if (typed.isEmpty()) return;
      currentPath_ = typed;
      RefreshPreview();
    });
  }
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
  RefreshPreview();
  // Placed once shown, when its frame is known.
  preview_->installEventFilter(this);
  preview_->show();
  PlacePreview();
}

void TTntOpenTextDialog::RefreshPreview() {
  if (!preview_) return;
  // The name in the file-name box first: it is what Open would open.
  const QString typed = TypedFile();
  const QString path = typed.isEmpty() ? currentPath_ : typed;
  if (!IsRegularFile(path)) return;
  preview_->LoadFile(FromQString(path), CodePage, Encoding);
}

void TTntOpenTextDialog::ClosePreview() {
  preview_.reset();
  if (Btn_Preview->isChecked()) {
    const QSignalBlocker quiet(Btn_Preview);
    Btn_Preview->setChecked(false);
  }
}

void TTntOpenTextDialog::PlacePreview() {
  if (!preview_ || placing_) return;
  placing_ = true;
  // The dialog and its preview together stay on the screen: the dialog moves up for the
  // preview, then gets smaller, and the preview is never taller than the room left.
  if (const QScreen* shown = screen()) {
    const QRect room = shown->availableGeometry();
    const int frame = frameGeometry().height() - height();
    const int previewFrame = preview_->frameGeometry().height() - preview_->height();
    const int wanted = kPreviewHeight + previewFrame;
    if (frameGeometry().height() + wanted > room.height()) {
      resize(width(), std::max(minimumHeight(), room.height() - wanted - frame));
    }
    const int below = std::clamp(room.height() - frameGeometry().height(), previewFrame + 1, wanted);
    const int overflow = frameGeometry().bottom() + below - room.bottom();
    if (overflow > 0) move(x(), std::max(room.top(), y() - overflow));
    preview_->resize(frameGeometry().width(), below - previewFrame);
  }
  const QRect dialog = frameGeometry();
  preview_->move(dialog.left(), dialog.bottom() + 1);
  preview_->resize(dialog.width(), preview_->height());
  placing_ = false;
}

void TTntOpenTextDialog::FitScreen() {
  const QScreen* shown = screen();
  if (shown == nullptr) return;
  const QRect room = shown->availableGeometry();
  const QSize edges = frameGeometry().size() - size();
  const QSize fitting(std::min(width(), room.width() - edges.width()), std::min(height(), room.height() - edges.height()));
  if (fitting != size()) resize(fitting);
  // Moved only when it leaves the screen: a dialog moved by the program is no longer
  // placed by the window system, which alone knows where the window really is.
  const QRect frame = frameGeometry();
  const QPoint inside(std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() - frame.width() + 1)),
                      std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() - frame.height() + 1)));
  if (inside != frame.topLeft()) move(inside);
}

void TTntOpenTextDialog::showEvent(QShowEvent* event) {
  // After the dialog's own placement over its owner.
  TTextFileDialog::showEvent(event);
  FitScreen();
}

void TTntOpenTextDialog::Closed() { ClosePreview(); }

bool TTntOpenTextDialog::eventFilter(QObject* watched, QEvent* event) {
  if (preview_ && watched == preview_.get() && event->type() == QEvent::Show) PlacePreview();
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
