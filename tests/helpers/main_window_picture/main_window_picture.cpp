// Shows the main window with a sheet open, in a settings and language folder of its own,
// and saves it: the plain screenshot, and optionally the file-mask tutorial's picture,
// the window with a label naming each mask code at the field it stands for.
//
//   main_window_picture SHEET SCREENSHOT.png [TUTORIAL.png]
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTableWidget>
#include <QTemporaryDir>

#include "app/widgets/ClickableLabel.h"
#include "app/main/TMain.h"
#include "app/main/TTrackGrid.h"
#include "app/program/QtText.h"
#include "app/settings/TMyRegistry.h"
#include "audio/AudioSplitterFactory.h"
#include "platform/MessageBoxService.h"

namespace {

// Every question is answered No, so nothing waits for a person.
class NoBoxes : public MessageBoxService {
public:
  int Show(void*, const std::u16string&, const std::u16string&, int) override { return MB_ANSWER_NO; }
};

// Each FILE's length from its audio file, as the detection measures it.
void MeasureFiles(TMain& window) {
  for (int i = 0; i < window.SheetParser.FileCount(); ++i) {
    CUE_File* file = window.SheetParser.GetFile(i);
    // The sheet names its audio file beside it.
    const std::u16string path = window.SheetParser.Source.Folder + file->Name.Name;
    auto splitter = CreateSplitter(path, FileIO_PosixBuffered, FileIO_PosixBuffered, nullptr);
    if (splitter && splitter->Open(path)) file->Length.SetMs(splitter->GetDuration());
  }
}

// A label in the tutorial's style: a yellow plate with a red frame and the code in bold,
// and a red line with a dot to the value it names when that lies elsewhere.
void DrawCode(QPainter& painter, const QPoint& at, const QString& code, const std::optional<QPoint>& target = {}) {
  const QColor red(0xC0, 0x10, 0x10);
  QFont font(QStringLiteral("DejaVu Sans"), 12, QFont::Bold);
  painter.setFont(font);
  const QRect text = painter.fontMetrics().boundingRect(code);
  QRect plate(0, 0, text.width() + 12, text.height() + 4);
  plate.moveCenter(at);
  if (target) {
    painter.setPen(QPen(red, 2));
    painter.drawLine(at, *target);
    painter.setBrush(red);
    painter.drawEllipse(*target, 3, 3);
  }
  painter.setPen(QPen(red, 2));
  painter.setBrush(QColor(0xFF, 0xEE, 0x55));
  painter.drawRoundedRect(plate, 5, 5);
  painter.setPen(QColor(0x80, 0x00, 0x00));
  painter.drawText(plate, Qt::AlignCenter, code);
}

// Just behind the text a label or an edit shows.
QPoint BehindText(const QWidget* window, const QWidget* control, const QString& text, int gap = 26) {
  const int width = control->fontMetrics().horizontalAdvance(text);
  return control->mapTo(window, QPoint(width + gap, control->height() / 2));
}

QPoint CellCentre(const TMain& window, int row, int column) {
  const QRect cell = window.Grid->visualRect(window.Grid->model()->index(row, column));
  return window.Grid->viewport()->mapTo(&window, cell.center());
}

QPoint BelowRows(const TMain& window, int column, int rowsDown) {
  const QPoint cell = CellCentre(window, window.Grid->rowCount() - 1, column);
  return cell + QPoint(0, 34 * rowsDown);
}

QImage TutorialPicture(const TMain& window, const QPixmap& shot) {
  // 640 x 430, the window in the middle of a green margin: green is what the tutorial
  // window leaves see-through (its bottom-left colour).
  QImage picture(640, 430, QImage::Format_RGB888);
  picture.fill(QColor(0, 128, 0));
  const QPoint offset((picture.width() - shot.width()) / 2, (picture.height() - shot.height()) / 2);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.drawPixmap(offset, shot);
  painter.translate(offset);
  const int last = window.Grid->rowCount() - 1;
  DrawCode(painter, BehindText(&window, window.LBL_CueArtist, window.LBL_CueArtist->text()), QStringLiteral("%A"));
  DrawCode(painter, BehindText(&window, window.LBL_CueTitle, window.LBL_CueTitle->text()), QStringLiteral("%T"));
  DrawCode(painter, BelowRows(window, 1, 1) - QPoint(14, 0), QStringLiteral("%n"), CellCentre(window, 0, 1) - QPoint(14, 0));
  DrawCode(painter, BelowRows(window, 1, 3) + QPoint(14, 0), QStringLiteral("%N"), CellCentre(window, last, 1) + QPoint(14, 0));
  DrawCode(painter, BelowRows(window, 2, 2), QStringLiteral("%a"), CellCentre(window, 1, 2));
  DrawCode(painter, BelowRows(window, 3, 2), QStringLiteral("%t"), CellCentre(window, 1, 3));
  DrawCode(painter, BehindText(&window, window.TXT_Comment, window.TXT_Comment->text(), 36), QStringLiteral("%c"));
  DrawCode(painter, window.TXT_Year->mapTo(&window, QPoint(window.TXT_Year->width() - 10, window.TXT_Year->height() / 2)),
           QStringLiteral("%y"));
  DrawCode(painter, BehindText(&window, window.CMB_Genre, window.CMB_Genre->currentText(), 36), QStringLiteral("%g"));
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s SHEET SCREENSHOT.png [TUTORIAL.png]\n", argv[0]);
    return 2;
  }
  QApplication application(argc, argv);
  QTemporaryDir scratch;
  if (!scratch.isValid()) return 1;
  SetSettingsFolder(FromQString(scratch.filePath(QStringLiteral("settings"))));
  qputenv("XDG_DATA_HOME", scratch.filePath(QStringLiteral("data")).toUtf8());
  NoBoxes boxes;
  SetMessageBoxService(&boxes);

  const std::u16string sheet = FromQString(QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1])));
  int result = 0;
  {
    TMain window(QStringList{QString::fromLocal8Bit(argv[0])}, FromQString(scratch.filePath(QStringLiteral("program/"))));
    window.show();
    window.OpenSheet(sheet, 0, TE_Detect);
    // The detection that follows the opening may run on a worker.
    while (!window.CanClose) QApplication::processEvents(QEventLoop::AllEvents, 50);
    MeasureFiles(window);
    window.FillGrid(false);
    window.TXT_Comment->setText(QStringLiteral("Generated for the tutorial"));
    window.TXT_Year->setText(QStringLiteral("2026"));
    window.CMB_Genre->setCurrentIndex(window.CMB_Genre->findText(QStringLiteral("Ambient")));
    window.Grid->setCurrentCell(1, 0);
    for (int i = 0; i < 20; ++i) QApplication::processEvents();

    const QPixmap shot = window.grab();
    if (!shot.save(QString::fromLocal8Bit(argv[2]))) result = 1;
    if (argc > 3) {
      window.resize(600, 400);
      for (int i = 0; i < 20; ++i) QApplication::processEvents();
      if (!TutorialPicture(window, window.grab()).save(QString::fromLocal8Bit(argv[3]))) result = 1;
    }
  }
  SetMessageBoxService(nullptr);
  return result;
}
