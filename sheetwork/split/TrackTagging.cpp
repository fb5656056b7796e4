#include "sheetwork/split/TrackTagging.h"

#include <cstdint>

#include "baselib/cue/CUE_Sheet.h"
#include "baselib/cue/CUE_Track.h"
#include "baselib/tags/ANY_Tags.h"
#include "platform/Numbers.h"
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
  tags.Unicode = choices.TagUnicode;
  tags.WriteID3v1 = choices.TagID3v1;
  tags.WriteID3v2 = choices.TagID3v2;
  tags.WriteFlac = choices.TagFlac;
  tags.WriteApe = choices.TagApe;
  tags.WriteWma = choices.TagWma;
  tags.Track = ANY_Tags::SafeNumber(track.Number);
  tags.Year = YearOfField(choices);
  const int mode = choices.CaseTags;
  ANY_Tags::SetText(tags.Title, SheetTag(TrackOrDisc(track.Title, sheet.Title), mode));
  ANY_Tags::SetText(tags.Artist, SheetTag(TrackOrDisc(track.Performer, sheet.Performer), mode));
  ANY_Tags::SetText(tags.Album, SheetTag(sheet.Title.Value, mode));
  ANY_Tags::SetText(tags.Genre, ApplyCase(choices.Genre, mode, false));
  ANY_Tags::SetText(tags.Comment, ApplyCase(choices.Comment, mode, false));
}
