#pragma once
// The texts the main window puts into menu items and its own caption.
#include <string>
#include <string_view>

// The text, or a single blank when it is empty (an empty menu caption would turn the
// item into a separator).
std::u16string TextOrBlank(std::u16string_view text);

// Every "&" doubled, so a sheet text such as "Rock & Roll" shows its ampersand instead of
// making the next letter a menu accelerator.
std::u16string DoubleAmpersands(std::u16string_view text);

// Every "&" removed: a menu caption used as a window or dialog title.
std::u16string RemoveAmpersands(std::u16string_view text);

// The caption of a menu item that names the disc or a track: the value with its
// ampersands doubled (a blank when empty), or "???" while the item is disabled.
std::u16string SheetItemCaption(std::u16string_view value, bool enabled);

// AppTitle without a sheet; with one, AppTitle + " - [" + the sheet's file name + "]",
// and " *" behind it while the sheet has unsaved changes.
std::u16string MainWindowCaption(std::u16string_view appTitle, bool loaded, std::u16string_view sheetName,
                                 bool modified);
