/*
 * Holds one FILE entry with its tracks and works out track times in milliseconds from the start of
 * its audio, with -1 for a time that cannot be given. Start, end, length and pregap all come down
 * to IndexMs, and a track normally ends where the first index of the next one lies. For a track
 * that runs past the file, the neighbouring FILE is looked up through Sheet, so a FILE on its own
 * has no neighbours. ToText turns the entry back into sheet text, including indexes that the
 * previous FILE's last track has here.
 */
#include "baselib/cue/CUE_File.h"

#include "baselib/cue/CUE_Sheet.h"
#include "baselib/cue/CueChildren.h"
#include "baselib/cue/CueText.h"

namespace {

// Indexed by the CUE_FileType value, so the order must match the enum. Entry 0 doubles as the text
// for an unrecognised type.
constexpr const char16_t* FileTypeNames[] = {u"(none)", u"BINARY", u"MOTOROLA", u"AIFF", u"WAVE", u"MP3"};
constexpr int FileTypeCount = sizeof(FileTypeNames) / sizeof(FileTypeNames[0]);

// a + b where both are known times, else unknown.
long double Sum(long double a, long double b) { return a < 0 || b < 0 ? -1.0L : a + b; }

}  // namespace

// The enum is unsigned, so the upper bound is the only test needed: a value of 6 becomes
// CUE_FT_None.
CUE_File::CUE_File(std::u16string_view path, CUE_FileType type)
    : Type(type < FileTypeCount ? type : CUE_FT_None), Name(path) {}

CUE_File::CUE_File(std::u16string_view path, std::u16string_view type) : Type(ParseType(type)), Name(path) {}

CUE_File::CUE_File(const CUE_File* other) {
  if (other) *this = *other;
}

// Sheet keeps its null default, so a copy belongs to no sheet until one links it.
CUE_File::CUE_File(const CUE_File& other) : CUE_Base() { *this = other; }

CUE_File& CUE_File::operator=(const CUE_File& other) {
  if (&other == this) return *this;
  Type = other.Type;
  Length = other.Length;
  Name = other.Name;
  WritePath = other.WritePath;
  SheetPath = other.SheetPath;
  // The tracks are built anew, so pointers to this FILE's former tracks are no longer valid. Sheet
  // is left alone: an assigned FILE stays in the sheet it was in.
  CopyTracks(other);
  return *this;
}

CUE_FileType CUE_File::ParseType(std::u16string_view keyword) {
  for (int i = 1; i < FileTypeCount; ++i)
    if (SameTextNoCase(keyword, FileTypeNames[i])) return static_cast<CUE_FileType>(i);
  return CUE_FT_None;
}

const char16_t* CUE_File::TypeName(int type) {
  return type > 0 && type < FileTypeCount ? FileTypeNames[type] : FileTypeNames[0];
}

bool CUE_File::HasContent() const {
  if (Type == CUE_FT_None || !Name.HasPath()) return false;
  for (const auto& track : Tracks)
    if (track->HasContent()) return true;
  return false;
}

CUE_Track* CUE_File::AddTrack(int number, CUE_TrackType type) { return AppendChild(Tracks, this, &CUE_Track::File, number, type); }
CUE_Track* CUE_File::AddTrack(std::u16string_view number, std::u16string_view type) {
  return AppendChild(Tracks, this, &CUE_Track::File, number, type);
}
CUE_Track* CUE_File::AddTrackCopy(const CUE_Track* track) { return AppendChild(Tracks, this, &CUE_Track::File, track); }

// Takes ownership and relinks the track to this FILE. The returned pointer survives later growth
// of the vector, because the vector holds owning pointers and not the tracks themselves.
CUE_Track* CUE_File::AdoptTrack(std::unique_ptr<CUE_Track> track) {
  if (!track) return nullptr;
  track->File = this;
  Tracks.push_back(std::move(track));
  return Tracks.back().get();
}

bool CUE_File::RemoveTrack(int i, bool deleteIt, std::unique_ptr<CUE_Track>* taken) {
  return RemoveChild(Tracks, &CUE_Track::File, i, deleteIt, taken);
}

// `to` is the position in the finished list, because the entry is erased before it is inserted
// again. With A B C D, moving 0 to 2 leaves B C D and then gives B C A D.
void CUE_File::MoveTrack(int from, int to) {
  if (from == to || from < 0 || to < 0 || from >= TrackCount() || to >= TrackCount()) return;
  std::unique_ptr<CUE_Track> track = std::move(Tracks[from]);
  Tracks.erase(Tracks.begin() + from);
  Tracks.insert(Tracks.begin() + to, std::move(track));
}

int CUE_File::IndexOfTrackNumbered(int number) const {
  if (number < 0) number = 0;
  for (int i = 0; i < TrackCount(); ++i)
    if (Tracks[i]->Number == number) return i;
  return -1;
}

const CUE_Track* CUE_File::FindTrack(int number) const { return GetTrack(IndexOfTrackNumbered(number)); }
CUE_Track* CUE_File::FindTrack(int number) { return GetTrack(IndexOfTrackNumbered(number)); }

int CUE_File::IndexOfTrack(const CUE_Track* track) const { return IndexOfChild(Tracks, track); }

const CUE_Track* CUE_File::GetTrack(int i) const { return ChildAt(Tracks, i); }
CUE_Track* CUE_File::GetTrack(int i) { return ChildAt(Tracks, i); }

// The link to the owning sheet stays, and so do the tracks unless withTracks is set.
void CUE_File::Clear(bool withTracks) {
  Type = CUE_FT_None;
  Length.Reset();
  Name.Release();
  WritePath = false;
  SheetPath.clear();
  if (withTracks) DeleteTracks();
}

void CUE_File::CopyTracks(const CUE_File& from) {
  // Without this test a self-copy would delete the tracks it is about to read.
  if (&from == this) return;
  DeleteTracks();
  for (const auto& track : from.Tracks) AppendChild(Tracks, this, &CUE_Track::File, track.get());
}

const CUE_File* CUE_File::NextFile() const {
  if (!Sheet) return nullptr;
  const int i = Sheet->IndexOfFile(this);
  // An index of -1 must be caught here, since adding 1 would turn it into the first FILE of the
  // sheet.
  return i < 0 ? nullptr : Sheet->GetFile(i + 1);
}

const CUE_File* CUE_File::PreviousFile() const {
  if (!Sheet) return nullptr;
  const int i = Sheet->IndexOfFile(this);
  return i <= 0 ? nullptr : Sheet->GetFile(i - 1);
}

long double CUE_File::IndexMs(const CUE_Index* index) const {
  if (!index) return -1.0L;
  const long double time = index->Time.GetMs();
  // An index in the next FILE counts from that FILE's start, so this FILE's length is added: 2000
  // ms there after a length of 180000 gives 182000.
  return index->InNextFile ? Sum(time, Length.GetMs()) : time;
}

bool CUE_File::ContinuesPreviousTrack() const {
  const CUE_File* previous = PreviousFile();
  return previous && previous->TrackCount() > 0;
}

// For a sheet's first FILE whose first track opens with INDEX 01 at 2000 ms, this is true:
// GetTrackStart then gives 0 with firstIndex and 2000 without, which makes a pregap of 2000.
bool CUE_File::HasLeadIn(int i) const {
  if (i != 0 || ContinuesPreviousTrack()) return false;
  const CUE_Track* track = GetTrack(i);
  const CUE_Index* first = track ? track->GetIndex(0) : nullptr;
  return first && !first->InNextFile && first->Time.Frames > 0;
}

long double CUE_File::GetTrackStart(int i, bool firstIndex) const {
  const CUE_Track* track = GetTrack(i);
  if (!track || track->IndexCount() == 0) return -1.0L;
  const CUE_Index* first = track->GetIndex(0);
  if (firstIndex) return HasLeadIn(i) ? 0.0L : IndexMs(first);
  if (first->Number == 1) return IndexMs(first);
  // After an INDEX 00 the second entry is used, whatever its number. A track that has only an
  // INDEX 00, or begins with a number above 1, has no start in this sense.
  if (first->Number == 0 && track->IndexCount() > 1) return IndexMs(track->GetIndex(1));
  return -1.0L;
}

long double CUE_File::GetTrackEnd(int i) const {
  if (!GetTrack(i)) return -1.0L;
  // The next track's gap belongs to this track's end only up to its first index, so an INDEX 00
  // there ends this track. A next track without indexes gives -1.
  if (const CUE_Track* next = GetTrack(i + 1)) return IndexMs(next->GetIndex(0));
  const CUE_File* nextFile = NextFile();
  if (!nextFile) return Length.GetMs();
  // The FILE's last track runs on into the next FILE.
  const long double intoNext = nextFile->GetTrackStart(0, true);
  // With a length of 200000 and the next FILE's first index at 3000, the end is 203000. HasLeadIn
  // is false over there because this FILE has a track, so those 3000 ms are not taken for a
  // pregap. If the next FILE gives no start, its whole length is added.
  return Sum(Length.GetMs(), intoNext >= 0 ? intoNext : nextFile->Length.GetMs());
}

// Measured from INDEX 01, so the track's own pregap is left out: start 2000 and end 202000 give
// 200000.
long double CUE_File::GetTrackLength(int i) const {
  const long double end = GetTrackEnd(i);
  const long double start = GetTrackStart(i, false);
  return end < 0 || start < 0 ? -1.0L : end - start;
}

// INDEX 00 at 178000 and INDEX 01 at 180000 give 2000. A track with INDEX 01 alone gives 0 unless
// HasLeadIn applies.
long double CUE_File::GetTrackPregap(int i) const {
  const long double start = GetTrackStart(i, false);
  const long double first = GetTrackStart(i, true);
  return start < 0 || first < 0 ? -1.0L : start - first;
}

std::u16string CUE_File::NamedInSheet() const {
  if (SheetPath.empty()) return Name.Name;
  // A FILE pointed at another file since keeps no folder of the old one.
  return SameTextNoCase(CUE_Filename(SheetPath).Name, Name.Name) ? SheetPath : Name.Name;
}

std::u16string CUE_File::ToText(int level) const {
  std::u16string out;
  Indent(out, level);
  const std::u16string name = OneLine(WritePath ? Name.Path : NamedInSheet());
  AppendText(out, NeedsQuotes(name) ? u"FILE \"%s\" %s" : u"FILE %s %s", name, TypeName(Type));
  if (Length.IsSet())
    AppendText(out, u"    ; %.03f milliseconds\n", static_cast<double>(Length.GetMs()));
  else
    out += u"\n";
  // Indexes of the previous FILE's last track that lie in this FILE.
  if (const CUE_File* previous = PreviousFile()) {
    // A previous FILE without tracks asks for position -1, which gives null and skips the block.
    if (const CUE_Track* last = previous->GetTrack(previous->TrackCount() - 1)) {
      for (int k = last->FirstIndexInNextFile(); k < last->IndexCount(); ++k)
        if (last->Indexes[k]->IsSet()) {
          // Two levels down, one deeper than the tracks below. The indent is written here, so the
          // index itself is asked for level 0.
          Indent(out, level + 2);
          out += last->Indexes[k]->ToText(0) + u"\n";
        }
    }
  }
  for (const auto& track : Tracks) out += track->ToText(level + 1);
  return out;
}
