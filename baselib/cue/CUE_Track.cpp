/*
 * Holds one TRACK entry: its number, type, texts, gaps and the indexes it owns. Constructors and
 * parsers turn bad numbers into 0 and unknown types into CUE_TT_None, and HasContent refuses both.
 * Indexes are created through AppendChild, which is given this track and the CUE_Index::Track
 * member, so copying a track builds new index objects. ToText writes only the part of the track
 * that lies in its own FILE.
 */
#include "baselib/cue/CUE_Track.h"

#include <climits>

#include "baselib/cue/CueChildren.h"
#include "baselib/cue/CueText.h"
#include "platform/Numbers.h"

namespace {

// The order has to match the values of CUE_TrackType, because ParseType casts a position in this
// table to the type and TypeName uses the type as a position.
constexpr const char16_t* TrackTypeNames[] = {u"(none)",     u"AUDIO",      u"CDG",      u"MODE1/2048", u"MODE1/2352",
                                              u"MODE2/2336", u"MODE2/2352", u"CDI/2336", u"CDI/2352"};
constexpr int TrackTypeCount = sizeof(TrackTypeNames) / sizeof(TrackTypeNames[0]);

}  // namespace

CUE_Track::CUE_Track(int number, CUE_TrackType type)
    : Type(type < TrackTypeCount ? type : CUE_TT_None), Number(number < 1 ? 0 : number) {}

CUE_Track::CUE_Track(std::u16string_view number, std::u16string_view type)
    : Type(ParseType(type)), Number(ParseNumber(number)) {}

CUE_Track::CUE_Track(const CUE_Track* other) {
  if (other) *this = *other;
}

// Goes through the assignment operator because the indexes are held by unique_ptr and have to be
// recreated for this track.
CUE_Track::CUE_Track(const CUE_Track& other) : CUE_Base() { *this = other; }

CUE_Track& CUE_Track::operator=(const CUE_Track& other) {
  if (&other == this) return *this;
  Type = other.Type;
  Number = other.Number;
  Isrc = other.Isrc;
  Flags = other.Flags;
  Title = other.Title;
  Performer = other.Performer;
  Songwriter = other.Songwriter;
  Pregap = other.Pregap;
  Postgap = other.Postgap;
  Rem.Lines = other.Rem.Lines;
  CopyIndexes(other);
  return *this;
}

int CUE_Track::ParseNumber(std::u16string_view text) {
  const int64_t value = ReadLeadingInt(text);
  return value > 0 && value <= INT_MAX ? static_cast<int>(value) : 0;
}

CUE_TrackType CUE_Track::ParseType(std::u16string_view keyword) {
  // Starts at 1 so that the text "(none)" is not accepted as a keyword.
  for (int i = 1; i < TrackTypeCount; ++i)
    if (SameTextNoCase(keyword, TrackTypeNames[i])) return static_cast<CUE_TrackType>(i);
  return CUE_TT_None;
}

const char16_t* CUE_Track::TypeName(int type) {
  return type > 0 && type < TrackTypeCount ? TrackTypeNames[type] : TrackTypeNames[0];
}

// Needs a known type, a positive number and at least one index that is set; a track with only
// unset indexes counts as empty.
bool CUE_Track::HasContent() const {
  if (Type == CUE_TT_None || Number <= 0) return false;
  for (const auto& index : Indexes)
    if (index->IsSet()) return true;
  return false;
}

CUE_Index* CUE_Track::AddIndex(int number, int frames) { return AppendChild(Indexes, this, &CUE_Index::Track, number, frames); }
CUE_Index* CUE_Track::AddIndex(int number, double ms) { return AppendChild(Indexes, this, &CUE_Index::Track, number, ms); }
CUE_Index* CUE_Track::AddIndex(int number, const CUE_Time& time) { return AppendChild(Indexes, this, &CUE_Index::Track, number, time); }
CUE_Index* CUE_Track::AddIndex(std::u16string_view number, std::u16string_view time) {
  return AppendChild(Indexes, this, &CUE_Index::Track, number, time);
}

bool CUE_Track::RemoveIndex(int i, bool deleteIt, std::unique_ptr<CUE_Index>* taken) {
  return RemoveChild(Indexes, &CUE_Index::Track, i, deleteIt, taken);
}

const CUE_Index* CUE_Track::GetIndex(int i) const { return ChildAt(Indexes, i); }
CUE_Index* CUE_Track::GetIndex(int i) { return ChildAt(Indexes, i); }

void CUE_Track::Clear(bool withIndexes) {
  Type = CUE_TT_None;
  Number = 0;
  Flags.SetAll(false);
  Isrc.Clear();
  Title.Clear();
  Performer.Clear();
  Songwriter.Clear();
  Pregap.Reset();
  Postgap.Reset();
  Rem.Clear();
  if (withIndexes) DeleteIndexes();
}

void CUE_Track::CopyIndexes(const CUE_Track& from) {
  // Without this check, DeleteIndexes would empty the very list that is about to be copied.
  if (&from == this) return;
  DeleteIndexes();
  for (const auto& index : from.Indexes) AppendChild(Indexes, this, &CUE_Index::Track, index.get());
}

std::u16string CUE_Track::GetNumberText() const {
  if (Number <= 0) return u"##";
  return Format(u"%02d", Number);
}

// Gives IndexCount() when no index is marked, so the result can serve directly as the end of a
// loop over the track's own FILE.
int CUE_Track::FirstIndexInNextFile() const {
  for (int i = 0; i < IndexCount(); ++i)
    if (Indexes[i]->InNextFile) return i;
  return IndexCount();
}

// For a track that has moved to the FILE its later indexes lie in; the times are not touched, so
// they must already count from that FILE's start.
void CUE_Track::EnterNextFile() {
  for (auto& index : Indexes) index->InNextFile = false;
}

std::u16string CUE_Track::ToText(int level) const {
  std::u16string out;
  Indent(out, level);
  AppendText(out, u"TRACK %s %s\n", GetNumberText(), TypeName(Type));
  const int inner = level + 1;
  for (const std::u16string& line : Rem.Lines) {
    Indent(out, inner);
    AppendText(out, u"REM %s\n", OneLine(line));
  }
  // Absent texts produce no line at all, so an empty TITLE is left out and not written as an empty
  // value.
  auto value = [&](const char16_t* format, const CUE_String& text) {
    if (text.IsEmpty()) return;
    Indent(out, inner);
    AppendText(out, format, QuotedWhenNeeded(text.Value));
  };
  value(u"TITLE %s\n", Title);
  value(u"PERFORMER %s\n", Performer);
  value(u"SONGWRITER %s\n", Songwriter);
  value(u"ISRC %s\n", Isrc);
  if (Flags.AnySet()) out += Flags.ToText(inner) + u"\n";
  if (Pregap.IsSet()) {
    Indent(out, inner);
    AppendText(out, u"PREGAP %s\n", Pregap.Format());
  }
  // Indexes from the first marked one on belong after the next FILE line, so they are left out
  // here. With INDEX 00 in this FILE and INDEX 01 in the next, stop is 1 and only INDEX 00 is
  // written.
  const int stop = FirstIndexInNextFile();
  for (int i = 0; i < stop; ++i)
    if (Indexes[i]->IsSet()) out += Indexes[i]->ToText(inner) + u"\n";
  if (Postgap.IsSet()) {
    Indent(out, inner);
    AppendText(out, u"POSTGAP %s\n", Postgap.Format());
  }
  return out;
}
