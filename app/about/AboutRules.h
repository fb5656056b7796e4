#pragma once
// The About box's decisions, apart from its window: the credits read from the language
// files, where a flag of the grid stands, which credit comes next, and which translator
// addresses may be opened.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QPoint>
#include <QUrl>

class Language;

// One credit: a language and its translator, as the language file's General section
// gives them (not trimmed).
struct TGreetInfo {
  std::u16string Name;
  std::u16string FlagFile;  // empty when the language has none
  std::u16string AuthorName;
  std::u16string AuthorMail;
  std::u16string AuthorPage;
  std::u16string AuthorLocation;
};

// One credit per language, in the language list's order; none without a language.
std::vector<TGreetInfo> ReadGreetings(const Language* language);

inline constexpr int FlagsPerRow = 6;
inline constexpr int FlagPitch = 22;  // pixels from one flag to the next, across and down
// The top-left corner of flag `index` inside a grid frame whose top-left is `frame`;
// the selection frame sits 4 pixels further out.
QPoint FlagPlace(int index, QPoint frame);
QPoint FlagSelectionPlace(int index, QPoint frame);
// The rows of flags that `count` credits need.
int FlagRows(int count);

// The credit shown after `current`: drawn from `random` until it differs; nothing when
// fewer than two credits. A source that keeps answering `current` gives the next credit.
std::optional<int> NextGreeting(int current, int count, const std::function<int()>& random);
// A credit drawn at random, for the opening; -1 without credits.
int RandomGreeting(int count, const std::function<int()>& random);

// A translator's page as a web address that may be opened: strictly parsed, http or
// https in any case, with a host; else an invalid URL (the text is only shown).
QUrl TranslatorPageUrl(std::u16string_view page);
// A mail link to the address: only for one plain address (a local part, "@", a domain)
// without "?", "&", "%", "#", blanks or control characters, so that a language file
// cannot add a subject, more recipients or an attachment; else an invalid URL.
QUrl MailUrl(std::u16string_view address);

// The text as the translator's mail and page labels show it: characters the system's
// ANSI code page lacks become its default character.
std::u16string InAnsiCodePage(std::u16string_view text);
