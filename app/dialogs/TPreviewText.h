#pragma once
// A small read-only window that shows the start of a text file (at most about 65536
// characters) and tells in its status bar the encoding used, whether the file starts
// with a byte-order mark, and the path.
#include <string>

#include <QWidget>

#include "baselib/text/CTextFile.h"

class QLabel;
class QPlainTextEdit;
class QStatusBar;

class TPreviewText : public QWidget {
  Q_OBJECT

public:
  // Enough characters to judge a file; the line that reaches the limit still shows.
  static constexpr int MaxPreviewChars = 65536;

  explicit TPreviewText(QWidget* owner = nullptr);

  // False for an empty path (nothing changes) and for a file that cannot be opened
  // ("(Error)" in the first two panels, the text stays). Loading the last path again
  // keeps the scroll position.
  bool LoadFile(const std::u16string& path, int codePage, TextEncoding encoding);

  // Panel 0 the encoding, 1 the byte-order mark, 2 the path.
  QString PanelText(int panel) const;

  QStatusBar* Status;
  QPlainTextEdit* Memo;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void SetPanels(const QString& encoding, const QString& mark, const std::u16string& path);

  QLabel* panels_[3];
  std::u16string lastPath_;
};
