/*
 * Supplies the About box's data and decisions without touching a window: the greeting list read
 * from the language files, the places of the flags, the choice of the next greeting and the links
 * built from translators' details. The random source is passed in as a function, so the choice can
 * be repeated with known numbers. Link texts are checked before a URL is built, and an empty QUrl
 * means that there is nothing to open.
 */
#include "app/about/AboutRules.h"

#include <algorithm>
#include <string>

#include "app/program/QtText.h"
#include "baselib/TrimText.h"
#include "language/EnglishData.h"
#include "language/Language.h"
#include "platform/CodePage.h"
#include "platform/ProfileFile.h"

namespace {

// The built-in English language is used from memory when no folder could hold its file.
ProfileFile OpenGreetingFile(const std::u16string& path) {
  return path.empty() ? ProfileFile::FromBytes(std::string(EnglishIniData())) : ProfileFile(path);
}

// Maps any number into 0 to count - 1, negative ones too: -7 with count 5 gives -2, then 3. The
// count must be above zero; the wider type keeps the addition from overflowing.
int Draw(int count, const std::function<int()>& random) {
  const long long value = random ? random() : 0;
  return static_cast<int>(((value % count) + count) % count);
}

bool IsPlainAddressCharacter(char16_t c) {
  // Refuses spaces, control characters and the signs that have a meaning of their own in a mailto
  // link, such as the question mark that begins its header fields.
  return c > 0x20 && c != 0x7F && c != u'?' && c != u'&' && c != u'%' && c != u'#' && !(c >= 0x80 && c < 0xA0);
}

}  // namespace

std::vector<TGreetInfo> ReadGreetings(const Language* language) {
  std::vector<TGreetInfo> greetings;
  if (language == nullptr) return greetings;
  for (int i = 0; i < language->Count; ++i) {
    // The list keeps the order of the languages, so a greeting's index is also its language's
    // index.
    const ProfileFile file = OpenGreetingFile(language->GetIniFile(i));
    TGreetInfo greeting;
    greeting.Name = language->GetName(i);
    greeting.FlagFile = language->GetFlagFile(i);
    greeting.AuthorName = file.ReadString(u"General", u"AuthorName", u"");
    greeting.AuthorMail = file.ReadString(u"General", u"AuthorMail", u"");
    greeting.AuthorPage = file.ReadString(u"General", u"AuthorPage", u"");
    greeting.AuthorLocation = file.ReadString(u"General", u"AuthorLocation", u"");
    greetings.push_back(std::move(greeting));
  }
  return greetings;
}

QPoint FlagPlace(int index, QPoint frame) {
  // The remainder gives the column and the quotient the row; the first flag lies 8 pixels inside
  // the frame.
  return {(index % FlagsPerRow) * FlagPitch + frame.x() + 8, (index / FlagsPerRow) * FlagPitch + frame.y() + 8};
}

QPoint FlagSelectionPlace(int index, QPoint frame) { return FlagPlace(index, frame) - QPoint(4, 4); }

// Rounds up, so one flag more than a full row opens a second row.
int FlagRows(int count) { return count <= 0 ? 0 : (count + FlagsPerRow - 1) / FlagsPerRow; }

std::optional<int> NextGreeting(int current, int count, const std::function<int()>& random) {
  // With fewer than two greetings there is no other one to change to.
  if (count < 2) return std::nullopt;
  // A real generator differs within a few draws; a bounded search never hangs the window.
  for (int attempt = 0; attempt < 64; ++attempt) {
    const int next = Draw(count, random);
    if (next != current) return next;
  }
  // Reached when all draws matched, as with a missing generator, which draws 0 each time. For a
  // current index in range, the neighbour always differs.
  return (current + 1) % count;
}

int RandomGreeting(int count, const std::function<int()>& random) { return count < 1 ? -1 : Draw(count, random); }

QUrl TranslatorPageUrl(std::u16string_view page) {
  const QUrl url(ToQString(TrimText(page)), QUrl::StrictMode);
  if (!url.isValid()) return {};
  const QString scheme = url.scheme().toLower();
  // Only web pages with a host pass; an address without a scheme is refused, not completed.
  if ((scheme != u"http" && scheme != u"https") || url.host().isEmpty()) return {};
  return url;
}

QUrl MailUrl(std::u16string_view address) {
  const std::u16string text = TrimText(address);
  const size_t at = text.find(u'@');
  // Demands exactly one @ with text on both sides: "a@b" passes, "a@" and "a@b@c" do not.
  if (at == std::u16string::npos || at == 0 || at + 1 == text.size() || text.find(u'@', at + 1) != std::u16string::npos)
    return {};
  if (!std::all_of(text.begin(), text.end(), IsPlainAddressCharacter)) return {};
  QUrl url;
  url.setScheme(QStringLiteral("mailto"));
  // Decoded mode takes the text literally and escapes what the URL needs escaped.
  url.setPath(ToQString(text), QUrl::DecodedMode);
  return url.isValid() ? url : QUrl();
}

std::u16string InAnsiCodePage(std::u16string_view text) {
  // The round trip shows the text as that code page can hold it; characters it lacks do not
  // survive unchanged.
  return DecodeCodePage(EncodeCodePage(text, CP_ANSI_DEFAULT), CP_ANSI_DEFAULT);
}
