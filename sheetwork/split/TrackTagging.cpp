#include "sheetwork/split/TrackTagging.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "baselib/cue/CUE_Sheet.h"
#include "baselib/cue/CUE_Track.h"
#include "baselib/tags/ANY_Tags.h"
#include "baselib/TrimText.h"
#include "platform/Numbers.h"
#include "platform/TextCase.h"
#include "sheetwork/sheet/DiscRemFields.h"
#include "sheetwork/split/SplitChoices.h"
#include "sheetwork/split/TrackNaming.h"

namespace {

// A sheet text in the tags' case mode; an empty one stays empty.
std::u16string SheetTag(const std::u16string& text, int mode) {
  return text.empty() ? std::u16string() : ApplyCase(text, mode, false);
}

const std::u16string& TrackOrDisc(const CUE_String& track, const CUE_String& disc) {
  return track.HasValue() ? track.Value : disc.Value;
}

}  // namespace

int YearOfField(const SplitChoices& choices) {
  const std::optional<int64_t> year = ParseInt(choices.Year);
  return year && *year >= 0 && *year <= INT32_MAX ? static_cast<int>(*year) : -1;
}

void FillTrackTags(ANY_Tags& tags, const SplitChoices& choices, const CUE_Sheet& sheet, const CUE_Track& track) {
  const ConfigValues& config = choices.Config.Values;
  tags.Unicode = config.TagUnicode;
  tags.WriteID3v1 = config.TagID3v1;
  tags.WriteID3v2 = config.TagID3v2;
  tags.WriteFlac = config.TagFlac;
  tags.WriteApe = config.TagApe;
  tags.WriteWma = config.TagWma;
  tags.Track = ANY_Tags::SafeNumber(track.Number);
  // The sheet's REM GENRE and REM DATE stand in for empty disc fields.
  tags.Year = YearOfField(choices);
  if (tags.Year < 0 && TrimText(choices.Year).empty()) tags.Year = LeadingYear(SheetRemValue(sheet, RemDate));
  const std::u16string genre = TrimText(choices.Genre).empty() ? SheetRemValue(sheet, RemGenre) : choices.Genre;
  const int mode = choices.CaseTags;
  ANY_Tags::SetText(tags.Title, SheetTag(TrackOrDisc(track.Title, sheet.Title), mode));
  ANY_Tags::SetText(tags.Artist, SheetTag(TrackOrDisc(track.Performer, sheet.Performer), mode));
  ANY_Tags::SetText(tags.Album, SheetTag(sheet.Title.Value, mode));
  // An empty genre or comment is no field at all, not a blank.
  ANY_Tags::SetText(tags.Genre, SheetTag(TrimText(genre), mode));
  ANY_Tags::SetText(tags.Comment, SheetTag(TrimText(choices.Comment), mode));
}
