/*
 * Fills a window with the current language's texts. The rows are put in table order, then come the
 * closing step, the reading order and the last step, so each can build on what the earlier ones
 * placed.
 */
#include "app/texts/TextTable.h"

#include <QWidget>

#include "app/program/WindowHelpers.h"
#include "app/texts/ReadingOrder.h"
#include "language/TheLanguage.h"
#include "platform/ProfileFile.h"

namespace {

// Freezes a form's redrawing for its lifetime; the repaint runs even when a step throws.
class FrozenRedraw {
public:
  explicit FrozenRedraw(QWidget* form) : form_(form) { FreezeRedraw(form_, true); }
  ~FrozenRedraw() { FreezeRedraw(form_, false); }
  FrozenRedraw(const FrozenRedraw&) = delete;
  FrozenRedraw& operator=(const FrozenRedraw&) = delete;

private:
  QWidget* form_;
};

}  // namespace

bool ApplyTextTable(QWidget* window, TextWindowKind kind, std::span<const TextRow> rows, const TextTableSteps& steps) {
  const Language* language = TheLanguage.get();
  if (language == nullptr || language->Current < 0 || language->Current >= language->Count) return false;
  const ProfileFile current(language->GetIniFile(language->Current));
  const ProfileFile reference(language->GetIniFile(0));
  if (window == nullptr) return true;

  const bool form = kind == TextWindowKind::Form;
  // Lives until the function returns, so the reading order and both extra steps also run without
  // redrawing; a dialog passes null.
  const FrozenRedraw frozen(form ? window : nullptr);
  for (const TextRow& row : rows) {
    // A row without a target is skipped before its text is looked up.
    if (row.Put) row.Put(Language::ReadText(current, reference, row.Section, row.Key, u""));
  }
  if (steps.Closing) steps.Closing();
  if (form) ApplyBiDiMode(window);
  if (steps.AfterReadingOrder) steps.AfterReadingOrder();
  return true;
}
