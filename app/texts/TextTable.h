#pragma once
// The frame every window's ApplyTexts is built on. A window lists its texts as a table
// of rows (section, key, where the text goes); the frame reads each from the current
// language (a text the language lacks comes from English behind LanguageFileMarker),
// puts it in place with the window's redrawing frozen, and gives a translated form the
// language's reading order.
#include <functional>
#include <span>
#include <string>
#include <string_view>

class QWidget;

// Where a looked-up text goes: a control's caption or hint, a list entry, a member text.
using TextTarget = std::function<void(const std::u16string& text)>;

struct TextRow {
  std::u16string_view Section;
  std::u16string_view Key;
  TextTarget Put;
};

// The section of texts that several windows share.
inline constexpr std::u16string_view SharedSection = u"Shared";

// Translated forms freeze their redrawing and take the reading order; the text-file
// dialogs take neither.
enum class TextWindowKind { Form, Dialog };

// A window's own steps around the reading order.
struct TextTableSteps {
  std::function<void()> Closing;            // after the rows, before the reading order
  std::function<void()> AfterReadingOrder;  // after it (a popup menu takes the window's order)
};

// False, changing nothing, when there is no current language. With a null window the
// two language files are read and nothing else happens. Redrawing is switched back on
// with one repaint however the steps end.
bool ApplyTextTable(QWidget* window, TextWindowKind kind, std::span<const TextRow> rows,
                    const TextTableSteps& steps = {});
