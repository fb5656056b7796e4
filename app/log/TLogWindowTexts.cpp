/*
 * Ties the text keys of one section to the log window's title, menu captions and string members,
 * and hands the table to ApplyTextTable. A null window is passed on with no rows, before any
 * member is touched. The string members are mere storage that shows nothing by itself, which is
 * why RelabelLog goes along as a step to bring them onto the list.
 */
#include "app/log/TLogWindowTexts.h"

#include <vector>

#include <QAction>
#include <QMenu>

#include "app/log/TLogWindow.h"
#include "app/texts/TextTargets.h"

void ApplyTexts(TLogWindow* window) {
  constexpr std::u16string_view section = u"LogWindowForm";
  if (window == nullptr) {
    ApplyTextTable(nullptr, TextWindowKind::Form, {});
    return;
  }
  std::vector<TextRow> rows = {
      {section, u"Title", CaptionOf(window)},
      {section, u"NoneText", MemberText(window->NoneText)},
  };
  // Keys and captions are paired by index and the loop is bounded by the member array, so a
  // caption added there needs a key here too. Count0 fills "Other", Count3 "Errors".
  constexpr std::u16string_view countKeys[] = {u"Count0", u"Count1", u"Count2", u"Count3"};
  for (size_t i = 0; i < window->CountCaptions.size(); ++i)
    rows.push_back({section, countKeys[i], MemberText(window->CountCaptions[i])});
  constexpr std::u16string_view columnKeys[] = {u"Column0", u"Column1", u"Column2"};
  for (size_t i = 0; i < window->ColumnCaptions.size(); ++i)
    rows.push_back({section, columnKeys[i], MemberText(window->ColumnCaptions[i])});
  constexpr std::u16string_view severityKeys[] = {u"Severity0", u"Severity1", u"Severity2"};
  for (size_t i = 0; i < window->SeverityTexts.size(); ++i)
    rows.push_back({section, severityKeys[i], MemberText(window->SeverityTexts[i])});
  rows.push_back({section, u"Menu_Show", CaptionOf(window->POP_Show)});
  rows.push_back({section, u"Menu_Copy", CaptionOf(window->POP_Copy)});
  rows.push_back({section, u"Menu_Open", CaptionOf(window->POP_Open)});
  rows.push_back({section, u"Menu_Save", CaptionOf(window->POP_Save)});
  rows.push_back({section, u"Menu_Clear", CaptionOf(window->POP_Clear)});

  TextTableSteps steps;
  steps.Closing = [window] { window->RelabelLog(); };
  steps.AfterReadingOrder = [window] { window->Pop->setLayoutDirection(window->layoutDirection()); };
  ApplyTextTable(window, TextWindowKind::Form, rows, steps);
}
