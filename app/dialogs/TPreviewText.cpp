/*
 * Shows the start of a text file in a read-only box with a three-part status bar. LoadFile reads
 * lines through CTextFileReader up to a character limit, puts them into Memo and reports encoding,
 * mark and path through SetPanels. lastPath_ holds the last file that opened, which decides
 * whether the scroll position is kept. A failed load changes only the status bar.
 */
#include "app/dialogs/TPreviewText.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QStringList>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

#include "app/program/QtText.h"
#include "app/program/WindowHelpers.h"
#include "app/texts/ReadingOrder.h"
#include "baselib/text/CTextFileReader.h"

using namespace Qt::StringLiterals;

namespace {

QString EncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TE_Ansi: return u"ANSI"_s;
    case TE_Utf8: return u"UTF8"_s;
    case TE_Utf16LE: return u"UTF16"_s;
    case TE_Utf16BE: return u"UTF16 (be)"_s;
    case TE_Utf32LE: return u"UTF32"_s;
    case TE_Utf32BE: return u"UTF32 (be)"_s;
    default: return {};
  }
}

QFont FixedPitchFont(const QFont& base) {
  QFont font = base;
  font.setFamily(u"Courier New"_s);
  // The hint lets Qt pick another monospaced family where Courier New is not installed.
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  return font;
}

}  // namespace

TPreviewText::TPreviewText(QWidget* owner)
    : QWidget(owner, Qt::Window), Status(new QStatusBar(this)), Memo(new QPlainTextEdit(this)) {
  setObjectName(u"PreviewText"_s);
  resize(504, 452);
  QFont font = FixedPitchFont(this->font());
  font.setPixelSize(12);
  setFont(font);

  Memo->setObjectName(u"Memo"_s);
  Memo->setReadOnly(true);
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The document returns its option by value, so the changed direction counts only once it is set
  // back.
  QTextOption option = Memo->document()->defaultTextOption();
  option.setTextDirection(Qt::LeftToRight);
  Memo->document()->setDefaultTextOption(option);
  KeepLeftToRight(Memo);

  Status->setObjectName(u"Status"_s);
  Status->setSizeGripEnabled(false);
  const int widths[] = {65, 55, 50};
  for (int i = 0; i < 3; ++i) {
    panels_[i] = new QLabel(Status);
    panels_[i]->setObjectName(u"StatusPanel%1"_s.arg(i));
    if (i < 2) {
      panels_[i]->setAlignment(Qt::AlignCenter);
      panels_[i]->setFixedWidth(widths[i]);
    } else {
      panels_[i]->setMinimumWidth(widths[i]);
    }
    // The stretch factor gives the path all the width that the two fixed panels leave.
    Status->addWidget(panels_[i], i < 2 ? 0 : 1);
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Memo, 1);
  layout->addWidget(Status);
}

QString TPreviewText::PanelText(int panel) const {
  return panel >= 0 && panel < 3 ? panels_[panel]->text() : QString();
}

void TPreviewText::SetPanels(const QString& encoding, const QString& mark, const std::u16string& path) {
  panels_[0]->setText(encoding);
  panels_[1]->setText(mark);
  panels_[2]->setText(ToQString(path));
}

bool TPreviewText::LoadFile(const std::u16string& path, int codePage, TextEncoding encoding) {
  if (path.empty()) return false;
  const bool reload = path == lastPath_;  // Linux names are case-sensitive
  CTextFileReader reader;
  if (!reader.Open(path, codePage, encoding)) {
    SetPanels(u"(Error)"_s, u"(Error)"_s, path);
    return false;
  }
  lastPath_ = path;
  // Read before the text is replaced, since setPlainText resets the scroll position; another path
  // starts at the top.
  const int scrolled = reload ? Memo->verticalScrollBar()->value() : 0;

  QStringList lines;
  std::u16string line;
  // The count is tested before each read and includes line feeds: at 65530 characters one more
  // line is read and shown, at 65536 reading stops.
  for (int count = 0; count < MaxPreviewChars && reader.ReadLine(line, MaxPreviewChars);) {
    count += static_cast<int>(line.size());
    // The join below puts a line feed between lines, so keeping this one would double the spacing.
    if (!line.empty() && line.back() == u'\n') line.pop_back();
    lines.append(ToQString(line));
  }
  Memo->setPlainText(lines.join(u'\n'));
  Memo->verticalScrollBar()->setValue(scrolled);

  // The ANSI encoding has no byte-order mark, so its panel stays empty instead of saying "NO BOM".
  const QString mark = reader.Encoding == TE_Ansi ? QString() : reader.BomSize > 0 ? u"BOM"_s : u"NO BOM"_s;
  const QString encodingName = EncodingName(reader.Encoding);
  reader.Close();
  SetPanels(encodingName, mark, path);
  return true;
}

void TPreviewText::showEvent(QShowEvent* event) {
  ApplyUIFont(this);
  // Must follow ApplyUIFont, so that the text box ends up with a fixed-pitch family whatever font
  // that call gave it.
  Memo->setFont(FixedPitchFont(Memo->font()));
  QWidget::showEvent(event);
}
