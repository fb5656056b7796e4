// Shows the main window with a sheet open, in a settings and language folder of its own,
// and saves it: the plain screenshot, and optionally the file-mask tutorial's picture,
// the window with a label naming each mask code at the field it stands for. With
// --tutorial-window it saves instead what the screen shows once the tutorial window is
// open over the main window (the picture the program was built with).
//
//   main_window_picture SHEET SCREENSHOT.png [TUTORIAL.png]
//   main_window_picture --tutorial-window SHEET SCREENSHOT.png
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineF>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include "app/dialogs/TShowTutorial.h"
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

constexpr QSize kPictureSize(640, 430);
constexpr QSize kWindowSize(600, 400);
// The tutorial window's close button sits in the picture's top right corner.
constexpr QSize kCloseButton(26, 30);

QFont CodeFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(13);
  font.setBold(true);
  return font;
}

QSize PlateSize(const QString& code) {
  const QFontMetrics metrics(CodeFont());
  return QSize(metrics.horizontalAdvance(code) + 10, metrics.height() + 2);
}

// A place a label must leave alone, in the window's coordinates, and the control it
// belongs to.
struct Obstacle {
  QRect rect;
  const QWidget* owner;
};

// What a label must name and where it would best sit, in the window's coordinates.
struct Code {
  QString text;
  QPoint preferred;  // the label's centre, if it is free there
  QPoint target;     // where a line from the label ends, at the value
  const QWidget* field = nullptr;  // the control that shows the value, whose blank part may hold the label
  QRect fieldRect;   // the control, or the grid cell
  QRegion fieldText; // the parts that show the value (and a combo box's arrow): never covered
};

QRect InWindow(const QWidget& window, const QWidget* control, const QRect& local) {
  return QRect(control->mapTo(&window, local.topLeft()), local.size());
}

// Where a label's, an edit's or a combo box's text lies, in the control's coordinates.
QRect TextRect(const QWidget* control) {
  if (const auto* label = qobject_cast<const QLabel*>(control)) {
    return control->style()->itemTextRect(label->fontMetrics(), label->contentsRect(), int(label->alignment()), true,
                                          label->text());
  }
  const QLineEdit* edit = qobject_cast<const QLineEdit*>(control);
  if (const auto* combo = qobject_cast<const QComboBox*>(control)) edit = combo->lineEdit();
  if (edit == nullptr) return control->rect();
  const QRect inEdit(edit->contentsRect().left() + edit->textMargins().left(), 0,
                     edit->fontMetrics().horizontalAdvance(edit->text()) + 6, edit->height());
  return QRect(edit->mapTo(control, inEdit.topLeft()), inEdit.size());
}

// A combo box's drop-down arrow, in its coordinates; empty for other controls.
QRect ArrowRect(const QWidget* control) {
  const auto* combo = qobject_cast<const QComboBox*>(control);
  if (combo == nullptr) return {};
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = combo->isEditable();
  return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
}

// Every control's text, box or picture; the grid's rows and header. The empty grid below
// its rows and the panels' background are free.
std::vector<Obstacle> Obstacles(const TMain& window) {
  std::vector<Obstacle> found;
  for (const QWidget* control : window.findChildren<QWidget*>()) {
    if (control->isWindow() || !control->isVisibleTo(&window)) continue;
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
      if (!label->pixmap().isNull()) found.push_back({InWindow(window, control, control->rect()), control});
      else if (!label->text().isEmpty()) found.push_back({InWindow(window, control, TextRect(control)), control});
      continue;
    }
    const bool innerEdit = qobject_cast<const QComboBox*>(control->parentWidget()) != nullptr;
    if ((qobject_cast<const QLineEdit*>(control) && !innerEdit) || qobject_cast<const QComboBox*>(control) ||
        qobject_cast<const QAbstractButton*>(control) || qobject_cast<const QProgressBar*>(control) ||
        qobject_cast<const QMenuBar*>(control) || qobject_cast<const QHeaderView*>(control) ||
        qobject_cast<const QScrollBar*>(control)) {
      found.push_back({InWindow(window, control, control->rect()), control});
    }
  }
  QRect rows;
  for (int row = 0; row < window.Grid->rowCount(); ++row) {
    for (int column = 0; column < window.Grid->columnCount(); ++column)
      rows |= window.Grid->visualRect(window.Grid->model()->index(row, column));
  }
  found.push_back({InWindow(window, window.Grid->viewport(), rows), window.Grid});
  return found;
}

class Placer {
public:
  // `room` is the picture; a label that touches `frame` (the grid) lies inside `inner`
  // (its empty area), so it never sits on the grid's border.
  Placer(std::vector<Obstacle> obstacles, const QRect& room, const QRect& frame, const QRect& inner)
      : obstacles_(std::move(obstacles)), room_(room), frame_(frame), inner_(inner) {}

  // The label's rectangle nearest its preferred place where it covers nothing and its
  // line crosses nothing; nothing when there is no such place near it.
  std::optional<QRect> Place(const Code& code) {
    const QSize size = PlateSize(code.text);
    std::vector<QPoint> offsets;
    for (int dy = -kReach; dy <= kReach; dy += 2)
      for (int dx = -kReach; dx <= kReach; dx += 2) offsets.emplace_back(dx, dy);
    std::stable_sort(offsets.begin(), offsets.end(),
                     [](const QPoint& a, const QPoint& b) { return QPoint::dotProduct(a, a) < QPoint::dotProduct(b, b); });
    for (const QPoint& offset : offsets) {
      QRect plate(QPoint(), size);
      plate.moveCenter(code.preferred + offset);
      if (Fits(code, plate)) {
        placed_.push_back(plate);
        return plate;
      }
    }
    return std::nullopt;
  }

  // True when a label there needs a line to its value.
  static bool NeedsLine(const Code& code, const QRect& plate) {
    return code.field == nullptr || !plate.adjusted(-14, -6, 14, 6).intersects(code.fieldRect);
  }

private:
  static constexpr int kReach = 150;

  bool Fits(const Code& code, const QRect& plate) const {
    const QRect clear = plate.adjusted(-2, -2, 2, 2);
    if (!room_.contains(clear)) return false;
    if (clear.intersects(frame_) && !inner_.contains(clear)) return false;
    for (const Obstacle& obstacle : obstacles_) {
      if (code.field != nullptr && obstacle.owner == code.field) continue;
      if (obstacle.rect.intersects(clear)) return false;
    }
    if (code.field != nullptr && clear.intersects(code.fieldRect)) {
      // Inside the named control only, in its blank part.
      if (!code.fieldRect.adjusted(1, 1, -1, -1).contains(plate) || code.fieldText.intersects(plate.adjusted(-2, 0, 2, 0))) return false;
    }
    for (const QRect& other : placed_) {
      if (other.adjusted(-4, -4, 4, 4).intersects(plate)) return false;
    }
    return !NeedsLine(code, plate) || LineIsClear(code, plate);
  }

  // The line from the label's centre to the value passes over nothing but the label and
  // the value's own cell or control.
  bool LineIsClear(const Code& code, const QRect& plate) const {
    const QPointF from = plate.center();
    const QPointF to = code.target;
    const int steps = std::max(1, static_cast<int>(QLineF(from, to).length() / 2));
    for (int i = 0; i <= steps; ++i) {
      const QPoint at = (from + (to - from) * (static_cast<double>(i) / steps)).toPoint();
      if (plate.contains(at) || code.fieldRect.adjusted(-2, -2, 2, 2).contains(at)) continue;
      for (const Obstacle& obstacle : obstacles_) {
        if (obstacle.rect.contains(at)) return false;
      }
      for (const QRect& other : placed_) {
        if (other.adjusted(-2, -2, 2, 2).contains(at)) return false;
      }
    }
    return true;
  }

  std::vector<Obstacle> obstacles_;
  QRect room_;
  QRect frame_;
  QRect inner_;
  std::vector<QRect> placed_;
};

// A label in the tutorial's style: a yellow plate with a red frame and the code in bold,
// and a red line with a dot to the value it names when that lies elsewhere.
void DrawCode(QPainter& painter, const Code& code, const QRect& plate) {
  const QColor red(0xC0, 0x10, 0x10);
  if (Placer::NeedsLine(code, plate)) {
    painter.setPen(QPen(red, 2));
    painter.drawLine(plate.center(), code.target);
    painter.setBrush(red);
    painter.drawEllipse(code.target, 3, 3);
  }
  painter.setFont(CodeFont());
  painter.setPen(QPen(red, 2));
  painter.setBrush(QColor(0xFF, 0xEE, 0x55));
  painter.drawRoundedRect(plate, 5, 5);
  painter.setPen(QColor(0x80, 0x00, 0x00));
  painter.drawText(plate, Qt::AlignCenter, code.text);
}

// A code for a control's value: the label just behind its text, or `before` it.
Code FieldCode(const TMain& window, const QString& text, const QWidget* field, bool before = false) {
  Code code;
  code.text = text;
  code.field = field;
  const QRect value = InWindow(window, field, TextRect(field));
  code.fieldText = QRegion(value);
  if (const QRect arrow = ArrowRect(field); !arrow.isEmpty()) code.fieldText += InWindow(window, field, arrow);
  // A label draws no box: beyond its text is background.
  code.fieldRect = qobject_cast<const QLabel*>(field) ? value : InWindow(window, field, field->rect());
  const int half = PlateSize(text).width() / 2;
  const int y = code.fieldRect.center().y();
  code.preferred = before ? QPoint(code.fieldRect.left() - half - 4, y) : QPoint(value.right() + half + 6, y);
  code.target = before ? QPoint(code.fieldRect.left() - 3, y) : QPoint(value.right() + 5, y);
  return code;
}

// A code for a grid cell's value: the label below the rows, a line up to the text.
Code CellCode(const TMain& window, const QString& text, int row, int column, int shift, int rowsDown) {
  Code code;
  code.text = text;
  const QRect cell = window.Grid->visualRect(window.Grid->model()->index(row, column));
  code.fieldRect = InWindow(window, window.Grid->viewport(), cell);
  code.target = QPoint(code.fieldRect.center().x() + shift, code.fieldRect.bottom());
  const int last = InWindow(window, window.Grid->viewport(),
                            window.Grid->visualRect(window.Grid->model()->index(window.Grid->rowCount() - 1, 0)))
                       .bottom();
  code.preferred = QPoint(code.target.x(), last + 8 + 30 * rowsDown);
  return code;
}

// The window in the middle of a green margin (green is what the tutorial window leaves
// see-through: its bottom-left colour), each code's label beside what it names. Nothing
// when a label finds no free place.
std::optional<QImage> TutorialPicture(const TMain& window, const QPixmap& shot) {
  QImage picture(kPictureSize, QImage::Format_RGB888);
  picture.fill(QColor(0, 128, 0));
  const QPoint offset((picture.width() - shot.width()) / 2, (picture.height() - shot.height()) / 2);
  std::vector<Obstacle> obstacles = Obstacles(window);
  obstacles.push_back({QRect(QPoint(kPictureSize.width() - kCloseButton.width(), 0) - offset, kCloseButton), nullptr});
  Placer placer(std::move(obstacles), QRect(-offset, kPictureSize), InWindow(window, window.Grid, window.Grid->rect()),
                InWindow(window, window.Grid->viewport(), window.Grid->viewport()->rect()));

  const int last = window.Grid->rowCount() - 1;
  // The controls first: their room is the smallest.
  const std::vector<Code> codes = {
      FieldCode(window, QStringLiteral("%A"), window.LBL_CueArtist),
      FieldCode(window, QStringLiteral("%T"), window.LBL_CueTitle),
      FieldCode(window, QStringLiteral("%c"), window.TXT_Comment),
      FieldCode(window, QStringLiteral("%y"), window.TXT_Year, true),
      FieldCode(window, QStringLiteral("%g"), window.CMB_Genre),
      CellCode(window, QStringLiteral("%n"), last, 1, -12, 1),
      CellCode(window, QStringLiteral("%N"), last, 1, 12, 3),
      CellCode(window, QStringLiteral("%a"), last, 2, 0, 2),
      CellCode(window, QStringLiteral("%t"), last, 3, 0, 2),
  };
  std::vector<QRect> plates;
  for (const Code& code : codes) {
    const std::optional<QRect> plate = placer.Place(code);
    if (!plate) {
      std::fprintf(stderr, "no free place for the label %s\n", code.text.toUtf8().constData());
      return std::nullopt;
    }
    plates.push_back(*plate);
  }

  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.drawPixmap(offset, shot);
  painter.translate(offset);
  for (size_t i = 0; i < codes.size(); ++i) DrawCode(painter, codes[i], plates[i]);
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  const bool tutorialWindow = argc > 1 && std::string(argv[1]) == "--tutorial-window";
  if (tutorialWindow) {
    --argc;
    ++argv;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s [--tutorial-window] SHEET SCREENSHOT.png [TUTORIAL.png]\n", argv[0]);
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

    if (tutorialWindow) {
      const TShowTutorial* tutorial = ShowTutorialWindow(&window);
      for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
      const QRect area = window.frameGeometry() | tutorial->frameGeometry();
      const QPixmap screen = window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
      if (!screen.save(QString::fromLocal8Bit(argv[2]))) result = 1;
      argc = 3;
    } else if (!window.grab().save(QString::fromLocal8Bit(argv[2]))) {
      result = 1;
    }
    if (argc > 3) {
      window.resize(kWindowSize);
      for (int i = 0; i < 20; ++i) QApplication::processEvents();
      const std::optional<QImage> picture = TutorialPicture(window, window.grab());
      if (!picture || !picture->save(QString::fromLocal8Bit(argv[3]))) result = 1;
    }
  }
  SetMessageBoxService(nullptr);
  return result;
}
