// The grid's cell painter: a text wider than its cell is drawn cut with "…", one that
// fits is drawn whole.
#include <gtest/gtest.h>

#include <QPaintEngine>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

#include "app/main/GridCellPainter.h"

namespace {

// A paint device that keeps the texts drawn on it.
class TextRecorder : public QPaintEngine {
public:
  // Claims every feature, so that QPainter hands its work to this engine and does not emulate what
  // is lacking.
  TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  // One text may arrive in several items, so each is appended and Drawn() joins them.
  void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
  Type type() const override { return QPaintEngine::User; }
  QStringList texts;
};

class RecordingDevice : public QPaintDevice {
public:
  QPaintEngine* paintEngine() const override { return &engine; }
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      // Larger than the cells the tests draw (at most 300 by 20), so the cell's width and not the
      // device's limits the text.
      case PdmWidth: return 400;
      case PdmHeight: return 40;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDepth: return 32;
      case PdmDevicePixelRatio: return 1;
      // Qt divides this value by the same scale to get the ratio. A plain 1 here would be read as
      // a ratio of almost zero.
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return 0;
    }
  }
  // Mutable because paintEngine() is const but has to return a pointer through which the engine
  // can be changed.
  mutable TextRecorder engine;
};

QString Drawn(const QString& text, int width) {
  QStandardItemModel model(1, 4);
  // The model takes ownership of the item, so it is not deleted here.
  model.setItem(0, 3, new QStandardItem(text));
  GridCellPainter cells(nullptr, {});
  QStyleOptionViewItem option;
  option.rect = QRect(0, 0, width, 20);
  RecordingDevice device;
  {
    // The inner block ends the painter before the texts are read and before the device goes away.
    QPainter painter(&device);
    option.font = painter.font();
    cells.paint(&painter, option, model.index(0, 3));
  }
  return device.engine.texts.join(QString());
}

TEST(GridCellPainter, ATextWiderThanItsCellEndsWithAnEllipsis) {
  const QString title = QStringLiteral("A title far too long for a narrow column");
  const QString cut = Drawn(title, 80);
  EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
  // Without its last character, the ellipsis, the rest must be an unchanged beginning of the
  // title.
  EXPECT_TRUE(title.startsWith(cut.chopped(1))) << cut.toStdString();
  EXPECT_LT(cut.size(), title.size());
  EXPECT_EQ(Drawn(QStringLiteral("Short"), 300), QStringLiteral("Short"));
}

}  // namespace
