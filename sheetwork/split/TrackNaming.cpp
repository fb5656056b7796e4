#include "sheetwork/split/TrackNaming.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "baselib/StringHelpers.h"
#include "baselib/cue/CUE_Sheet.h"
#include "baselib/cue/CUE_Track.h"
#include "platform/Format.h"
#include "sheetwork/split/SplitChoices.h"

namespace {

constexpr char16_t EscapedPercent = u'\uFFFF';

using Placeholder = std::pair<std::u16string_view, std::u16string>;

void ReplaceAll(std::u16string& text, std::u16string_view what, std::u16string_view with) {
  for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// A value put into a mask, cased and escaped. A "/" inside it is no folder separator (it
// becomes "-" as every character a name cannot hold does); a "\" is, as it always was.
std::u16string FieldValue(const std::u16string& text, int mode) {
  std::u16string value = ApplyCase(text, mode, true);
  std::replace(value.begin(), value.end(), u'/', u'-');
  return value;
}

// A sheet text: empty stays empty (an empty field yields a blank).
std::u16string SheetValue(const std::u16string& text, int mode) {
  return text.empty() ? std::u16string() : FieldValue(text, mode);
}

std::u16string Expand(std::u16string_view mask, const std::vector<Placeholder>& values, bool underscore) {
  // A mask names sub-folders with "\" or, as paths here do, with "/".
  std::u16string text(mask);
  std::replace(text.begin(), text.end(), u'/', u'\\');
  for (const auto& [placeholder, value] : values) ReplaceAll(text, placeholder, value);
  TrimBlanks(text);
  if (underscore) std::replace(text.begin(), text.end(), u' ', u'_');
  EscapePercent(text, false);
  return text;
}

// The placeholders a disc mask and a track mask share, in their place in the table order.
std::vector<Placeholder> DiscValues(const CUE_Sheet& sheet, int trackCount, const SplitChoices& choices) {
  const int mode = choices.CaseFile;
  return {
      {u"%N", Format(u"%.2d", trackCount)},         {u"%A", SheetValue(sheet.Performer.Value, mode)},
      {u"%T", SheetValue(sheet.Title.Value, mode)}, {u"%c", FieldValue(choices.Comment, mode)},
      {u"%y", FieldValue(choices.Year, mode)},      {u"%g", FieldValue(choices.Genre, mode)},
  };
}

}  // namespace

std::u16string ApplyCase(std::u16string_view text, int mode, bool escape) {
  if (text.empty()) return u" ";
  std::u16string out(text);
  switch (mode) {
    case Case_Words: CapitalizeWords(out); break;
    case Case_Upper: UpperCaseText(out); break;
    case Case_Lower: LowerCaseText(out); break;
    case Case_First: CapitalizeFirstLetter(out); break;
    default: break;
  }
  if (escape) EscapePercent(out, true);
  return out;
}

void EscapePercent(std::u16string& text, bool forward) {
  if (forward)
    std::replace(text.begin(), text.end(), u'%', EscapedPercent);
  else
    std::replace(text.begin(), text.end(), EscapedPercent, u'%');
}

std::u16string ExpandTrackMask(std::u16string_view mask, const CUE_Sheet& sheet, const CUE_Track& track, int trackCount,
                               const SplitChoices& choices) {
  const int mode = choices.CaseFile;
  std::vector<Placeholder> disc = DiscValues(sheet, trackCount, choices);
  std::vector<Placeholder> values = {{u"%n", Format(u"%.2d", track.Number)}};
  values.insert(values.end(), disc.begin(), disc.begin() + 3);  // %N %A %T
  values.push_back({u"%a", SheetValue(track.Performer.Value, mode)});
  values.push_back({u"%t", SheetValue(track.Title.Value, mode)});
  values.insert(values.end(), disc.begin() + 3, disc.end());  // %c %y %g
  std::u16string name = Expand(mask, values, choices.Underscore);
  ReplaceInvalidFileNameChars(name, false);
  return name;
}

std::u16string ExpandDiscMask(std::u16string_view mask, const CUE_Sheet& sheet, int trackCount,
                              const SplitChoices& choices) {
  return Expand(mask, DiscValues(sheet, trackCount, choices), choices.Underscore);
}

std::u16string NumberedTrackName(int number, std::u16string_view extension, int caseMode) {
  std::u16string name = Format(u"Track_%02d.%s", number, extension);
  ReplaceInvalidFileNameChars(name, true);
  return ApplyCase(name, caseMode, false);
}
