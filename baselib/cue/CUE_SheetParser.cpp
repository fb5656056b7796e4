/*
 * Turns the commands of a cue sheet into FILE, TRACK and INDEX objects, looks tracks up by their
 * position in the whole sheet, and shifts pregaps onto earlier tracks. Parse empties the sheet and
 * runs the base parser; ExecuteCommand picks a handler by a line's first token. The handlers share
 * CurrentFile, CurrentTrack and LastIndex, plain pointers to objects owned through Files, so code
 * that removes files or tracks has to reset or redirect them. A FILE command has to come before
 * TRACK, and TRACK before INDEX and the track-level commands.
 */
#include "baselib/cue/CUE_SheetParser.h"

#include <algorithm>
#include <cstdint>

#include "baselib/cue/CueCommandTable.h"
#include "baselib/cue/CueText.h"

namespace {

// Token i, or an empty text when the line has fewer.
const std::u16string& TokenAt(const std::vector<std::u16string>& tokens, size_t i) {
  // Static because the function returns a reference: a local empty string would be gone by the
  // time the caller reads it.
  static const std::u16string empty;
  return i < tokens.size() ? tokens[i] : empty;
}

}  // namespace

CUE_SheetParser& CUE_SheetParser::operator=(const CUE_SheetParser& other) {
  if (&other == this) return *this;
  // Also resets CurrentFile, CurrentTrack and LastIndex. They are not copied from other, since
  // they would point to objects that other owns and not to the copies made here.
  Clear(true);
  CUE_Sheet::operator=(other);
  CUE_Parser::operator=(other);
  return *this;
}

void CUE_SheetParser::ResetState() {
  CurrentFile = nullptr;
  CurrentTrack = nullptr;
  LastIndex = nullptr;
  CurrentTrackLine = 0;
}

bool CUE_SheetParser::Parse(std::u16string_view path, int codePage, TextEncoding forced) {
  ResetState();
  Clear(true);
  // The check below relies on CurrentTrack still being set after the loop: DoTrack tests a track's
  // indexes only when another TRACK line follows, so the last track has to be tested here.
  const bool ok = CUE_Parser::Parse(path, codePage, forced);
  // A last track without any index has no start; say so rather than read it as 0.
  if (ok && CurrentTrack && CurrentTrack->IndexCount() == 0)
    Log.AddFormatMessage(LOG_Warning, CurrentTrackLine, u"No index was specified for last \"TRACK\" command.");
  return ok;
}

void CUE_SheetParser::Clear(bool withFiles) {
  CUE_Sheet::Clear(withFiles);
  // When the FILE entries stay, the pointers into them remain valid and are kept.
  if (withFiles) ResetState();
  Reset();
}

bool CUE_SheetParser::IsLoaded() const { return HasContent() && HasSource(); }

// Either output pointer may be null; both targets are left untouched when the keyword is not in
// the table.
bool CUE_SheetParser::LookupCommand(std::u16string_view keyword, bool* tokenize, int* count) {
  for (const CueCommandInfo& info : CueCommandTable) {
    if (!SameTextNoCase(keyword, info.Keyword)) continue;
    if (tokenize) *tokenize = info.Tokenize;
    if (count) *count = info.Count;
    return true;
  }
  return false;
}

// FILE, TRACK and INDEX pass on their handler's result. The other commands report problems in the
// log alone and give true, as does a first token that matches nothing. The comparison is exact, so
// keywords must arrive here in capitals, although LookupCommand ignores case.
bool CUE_SheetParser::ExecuteCommand(const std::vector<std::u16string>& tokens) {
  const std::u16string& command = TokenAt(tokens, 0);
  if (command == u"FILE") return DoFile(tokens);
  if (command == u"TRACK") return DoTrack(tokens);
  if (command == u"INDEX") return DoIndex(tokens);
  if (command == u"FLAGS")
    DoFlags(tokens);
  else if (command == u"PREGAP")
    DoGap(tokens, true);
  else if (command == u"POSTGAP")
    DoGap(tokens, false);
  else if (command == u"ISRC")
    DoIsrc(tokens);
  else if (command == u"CATALOG")
    DoDiscValue(tokens, Catalog, u"CATALOG");
  else if (command == u"CDTEXTFILE")
    DoCdTextFile(tokens);
  else if (command == u"PERFORMER" || command == u"TITLE" || command == u"SONGWRITER")
    DoPersonOrTitle(tokens, command);
  else if (command == u"REM")
    DoRem(tokens);
  return true;
}

// The new entry is in Files before its parameters are checked, so an empty path returns false but
// leaves the entry there. CurrentTrack is not reset: until the next TRACK line, text commands
// after this FILE line still go to the earlier track.
bool CUE_SheetParser::DoFile(const std::vector<std::u16string>& tokens) {
  const std::u16string& path = TokenAt(tokens, 1);
  const std::u16string& type = TokenAt(tokens, 2);
  CUE_File* file = AddFile(path, type);
  if (!file) {
    Log.AddFormatMessage(LOG_Error, LineNumber, u"Can't create a new file object. (low memory?)");
    return false;
  }
  if (CurrentFile && CurrentFile->TrackCount() == 0)
    Log.AddFormatMessage(LOG_Info, LineNumber, u"No track was specified for previous \"FILE\" command.");
  CurrentFile = file;
  if (file->Name.HasPath()) {
    for (const auto& earlier : Files) {
      // The new entry is itself in Files; without this stop its path would match itself and give a
      // false warning.
      if (earlier.get() == file) break;
      if (earlier->Name.Equals(file->Name.Path)) {
        Log.AddFormatMessage(LOG_Warning, LineNumber,
                             u"File <%s> was already used for a \"FILE\" command in current CUE sheet file!", path);
        break;
      }
    }
  }
  if (file->Type == CUE_FT_None) {
    Log.AddFormatMessage(LOG_Warning, LineNumber, u"Type parameter for \"FILE\" command is empty or unknown!\n\n '%s'",
                         type);
    // An unknown type does not fail the command: the entry carries on as CUE_FT_Wave.
    file->Type = CUE_FT_Wave;
  }
  if (!file->Name.HasPath()) {
    Log.AddFormatMessage(LOG_Error, LineNumber, u"Filename parameter for \"FILE\" command is empty!");
    return false;
  }
  return true;
}

// The track is added first and the previous one is checked afterwards. If the previous track lacks
// a usable index, this returns false with CurrentTrack still on that earlier track, though the new
// one is already in CurrentFile.
bool CUE_SheetParser::DoTrack(const std::vector<std::u16string>& tokens) {
  if (!CurrentFile) {
    Log.AddFormatMessage(LOG_Error, LineNumber,
                         u"Can't process \"TRACK\" command: no file object is associated with this track.");
    return false;
  }
  CUE_Track* track = CurrentFile->AddTrack(TokenAt(tokens, 1), TokenAt(tokens, 2));
  if (!track) {
    Log.AddFormatMessage(LOG_Error, LineNumber, u"Can't create a new track object. (low memory?)");
    return false;
  }
  if (CurrentTrack) {
    // Widened to 64 bits because adding 1 to INT_MAX would overflow an int. Numbers that are not
    // positive take no part, as a bad one is reported further down. Track 2 followed by 4 warns,
    // since 2 + 1 is not 4.
    if (CurrentTrack->Number > 0 && track->Number > 0 && static_cast<int64_t>(CurrentTrack->Number) + 1 != track->Number)
      Log.AddFormatMessage(LOG_Warning, LineNumber, u"Track numbers must be sequential to each other!");
    if (CurrentTrack->IndexCount() == 0) {
      Log.AddFormatMessage(LOG_Error, LineNumber, u"No index was specified for previous \"TRACK\" command.");
      return false;
    }
    if (CurrentTrack->IndexCount() == 1 && CurrentTrack->GetIndex(0)->Number == 0) {
      Log.AddFormatMessage(LOG_Error, LineNumber,
                           u"Only index 00 was specified for previous \"TRACK\" command: index 01 required!");
      return false;
    }
  }
  CurrentTrack = track;
  CurrentTrackLine = LineNumber;
  // Makes DoIndex treat the next index as the first of its track, so it is not compared with the
  // times and numbers of the previous track.
  LastIndex = nullptr;
  if (track->Number > 0) {
    for (const auto& file : Files) {
      const CUE_Track* same = file->FindTrack(track->Number);
      // The search covers the new track too, and finding that one is no duplicate.
      if (same && same != track) {
        Log.AddFormatMessage(LOG_Warning, LineNumber, u"Track <%02d> was already used in current CUE sheet file!",
                             track->Number);
        break;
      }
    }
  }
  if (track->Number > 99) Log.AddFormatMessage(LOG_Info, LineNumber, u"Track number is greater than 99: non-standard.");
  if (track->Type == CUE_TT_None)
    Log.AddFormatMessage(LOG_Warning, LineNumber,
                         u"Track type parameter for \"TRACK\" command is empty or unknown!\n\n '%s'", TokenAt(tokens, 2));
  // A bad type only warns, while a number that is not positive fails the command. By then
  // CurrentTrack already is the new track.
  if (track->Number > 0) return true;
  Log.AddFormatMessage(LOG_Error, LineNumber,
                       u"Track number parameter for \"TRACK\" command is bad, empty, zero or negative!\n\n '%s'",
                       TokenAt(tokens, 1));
  return false;
}

// The index is added before it is checked, so one that is refused with false still remains in the
// track. LastIndex moves on only after the order checks have passed.
bool CUE_SheetParser::DoIndex(const std::vector<std::u16string>& tokens) {
  if (!CurrentTrack) {
    Log.AddFormatMessage(LOG_Error, LineNumber,
                         u"Can't process \"INDEX\" command: no track object is associated with this index.");
    return false;
  }
  // A track whose first index follows a later FILE line belongs to that FILE: only its
  // TRACK line came early.
  if (CurrentTrack->OwnerFile() != CurrentFile && CurrentTrack->IndexCount() == 0) MoveCurrentTrackToCurrentFile();
  // If TRACK 02 follows FILE A and its first index follows FILE B, the track has just been moved
  // to B. If INDEX 00 came before FILE B, the track stays in A and INDEX 01 gets the InNextFile
  // mark below.
  CUE_Index* index = CurrentTrack->AddIndex(TokenAt(tokens, 1), TokenAt(tokens, 2));
  if (!index) {
    Log.AddFormatMessage(LOG_Error, LineNumber, u"Can't create a new index object. (low memory?)");
    return false;
  }
  // Every index lies in the FILE whose line it follows; times start again there.
  if (CurrentTrack->OwnerFile() != CurrentFile) {
    // InNextFile can express a single step only. With the owner at position 0, CurrentFile at 1
    // passes, while CurrentFile at 2 fails because 2 is not 0 + 1.
    if (IndexOfFile(CurrentFile) != IndexOfFile(CurrentTrack->OwnerFile()) + 1) {
      Log.AddFormatMessage(LOG_Error, LineNumber,
                           u"\"INDEX\" command follows more than one \"FILE\" command after the first index of its track.");
      return false;
    }
    index->InNextFile = true;
  }
  // Times are compared only when both indexes lie in the same FILE: INDEX 00 at 04:10:00 may be
  // followed by INDEX 01 at 00:00:00 after the next FILE line. Equal times pass.
  if (LastIndex && LastIndex->InNextFile == index->InNextFile && index->Time.Frames < LastIndex->Time.Frames) {
    Log.AddFormatMessage(LOG_Error, LineNumber, u"Time parameter for this \"INDEX\" command is less than the previous one.");
    return false;
  }
  if (!LastIndex && index->Number != 0 && index->Number != 1) {
    Log.AddFormatMessage(LOG_Error, LineNumber, u"First \"INDEX\" command number in a new track must be 00 or 01!");
    return false;
  }
  if (LastIndex && LastIndex->Number >= 0 && index->Number >= 0 &&
      static_cast<int64_t>(LastIndex->Number) + 1 != index->Number) {
    Log.AddFormatMessage(LOG_Error, LineNumber, u"Index numbers must be sequential to each other.");
    return false;
  }
  LastIndex = index;
  if (index->Number < 0) {
    Log.AddFormatMessage(LOG_Error, LineNumber,
                         u"Index number parameter for \"INDEX\" command is bad, empty or negative!\n\n '%s'",
                         TokenAt(tokens, 1));
    return false;
  }
  if (!index->Time.IsSet()) {
    Log.AddFormatMessage(LOG_Error, LineNumber, u"Time parameter for \"INDEX\" command is bad or empty!\n\n '%s'",
                         TokenAt(tokens, 2));
    return false;
  }
  return true;
}

// RemoveTrack is told not to delete and hands the object over, so ownership passes through the
// local pointer to CurrentFile. The caller makes sure that the track has no index yet, so there
// are no times or InNextFile marks to adjust.
void CUE_SheetParser::MoveCurrentTrackToCurrentFile() {
  CUE_File* from = CurrentTrack->OwnerFile();
  std::unique_ptr<CUE_Track> track;
  if (!from || !from->RemoveTrack(from->IndexOfTrack(CurrentTrack), false, &track)) return;
  CurrentTrack = CurrentFile->AdoptTrack(std::move(track));
  // DoFile could not note this: when the later FILE line was read, the old entry still held the
  // track that has now left it.
  if (from->TrackCount() == 0)
    Log.AddFormatMessage(LOG_Info, LineNumber, u"No track was specified for previous \"FILE\" command.");
}

void CUE_SheetParser::DoFlags(const std::vector<std::u16string>& tokens) {
  if (!CurrentTrack) {
    Log.AddFormatMessage(LOG_Warning, LineNumber,
                         u"Can't process \"FLAGS\" command: no track object is associated with this flags.");
    return;
  }
  // The first FLAGS line that sets something wins. A line that leaves no flag set does not count,
  // so a later one is still taken.
  if (CurrentTrack->Flags.AnySet()) {
    Log.AddFormatMessage(LOG_Warning, LineNumber, u"\"FLAGS\" command already processed for current track!");
    return;
  }
  for (size_t i = 1; i < tokens.size(); ++i)
    if (!CurrentTrack->Flags.Parse(tokens[i]))
      Log.AddFormatMessage(LOG_Warning, LineNumber, u"Flag \"%s\" is unknown!", tokens[i]);
  if (!CurrentTrack->Flags.AnySet())
    Log.AddFormatMessage(LOG_Warning, LineNumber, u"Parameters for \"FLAGS\" command are bad or empty!");
}

void CUE_SheetParser::DoGap(const std::vector<std::u16string>& tokens, bool pregap) {
  if (!CurrentTrack) {
    Log.AddFormatMessage(LOG_Warning, LineNumber,
                         pregap ? u"Can't process \"PREGAP\" command: no track object is associated with this pregap."
                                : u"Can't process \"POSTGAP\" command: no track object is associated with this postgap.");
    return;
  }
  // The reference lets both gap commands share the code below. A gap that fails to parse stays
  // unset, so a later command for it is still accepted, while 00:00:00 gives 0 frames, counts as
  // set and blocks a second one.
  CUE_Time& gap = pregap ? CurrentTrack->Pregap : CurrentTrack->Postgap;
  if (gap.IsSet()) {
    Log.AddFormatMessage(LOG_Warning, LineNumber,
                         pregap ? u"\"PREGAP\" command already processed for current track!"
                                : u"\"POSTGAP\" command already processed for current track!");
    return;
  }
  gap.Parse(TokenAt(tokens, 1));
  if (!gap.IsSet())
    Log.AddFormatMessage(LOG_Warning, LineNumber,
                         pregap ? u"Parameter for \"PREGAP\" command is bad, empty or negative!\n\n '%s'"
                                : u"Parameter for \"POSTGAP\" command is bad, empty or negative!\n\n '%s'",
                         TokenAt(tokens, 1));
}

void CUE_SheetParser::DoIsrc(const std::vector<std::u16string>& tokens) {
  if (!CurrentTrack) {
    Log.AddFormatMessage(LOG_Warning, LineNumber,
                         u"Can't process \"ISRC\" command: no track object is associated with this ISRC.");
    return;
  }
  if (CurrentTrack->Isrc.HasValue()) {
    Log.AddFormatMessage(LOG_Warning, LineNumber, u"\"ISRC\" command already processed for current track!");
    return;
  }
  CurrentTrack->Isrc = TokenAt(tokens, 1);
  if (CurrentTrack->Isrc.IsEmpty())
    Log.AddFormatMessage(LOG_Warning, LineNumber, u"Parameter for \"ISRC\" command is empty!");
}

void CUE_SheetParser::DoDiscValue(const std::vector<std::u16string>& tokens, CUE_String& value, const char16_t* command) {
  if (value.HasValue()) {
    Log.AddFormatMessage(LOG_Warning, LineNumber, u"\"%s\" command already processed for current CUE sheet file!", command);
    return;
  }
  // An empty parameter leaves the value absent, so a later line with the same command can still
  // fill it.
  value = TokenAt(tokens, 1);
  if (value.IsEmpty()) Log.AddFormatMessage(LOG_Warning, LineNumber, u"Parameter for \"%s\" command is empty!", command);
}

void CUE_SheetParser::DoCdTextFile(const std::vector<std::u16string>& tokens) {
  if (CdTextFile.HasPath()) {
    Log.AddFormatMessage(LOG_Warning, LineNumber, u"\"CDTEXTFILE\" command already processed for current CUE sheet file!");
    return;
  }
  CdTextFile = TokenAt(tokens, 1);
  if (!CdTextFile.HasPath()) Log.AddFormatMessage(LOG_Warning, LineNumber, u"Parameter for \"CDTEXTFILE\" command is empty!");
}

void CUE_SheetParser::DoPersonOrTitle(const std::vector<std::u16string>& tokens, const std::u16string& command) {
  CUE_String* value;
  // These texts describe the disc before the first TRACK line and the current track after it,
  // which is why CurrentTrack must be null when a parse starts.
  if (CurrentTrack)
    value = command == u"TITLE" ? &CurrentTrack->Title
            : command == u"PERFORMER" ? &CurrentTrack->Performer
                                      : &CurrentTrack->Songwriter;
  else
    value = command == u"TITLE" ? &Title : command == u"PERFORMER" ? &Performer : &Songwriter;
  if (value->HasValue()) {
    Log.AddFormatMessage(LOG_Warning, LineNumber, u"\"%s\" command already processed for current %s!", command,
                         CurrentTrack ? u"track" : u"CUE sheet file");
    return;
  }
  *value = TokenAt(tokens, 1);
  if (value->IsEmpty()) Log.AddFormatMessage(LOG_Warning, LineNumber, u"Parameter for \"%s\" command is empty!", command);
}

void CUE_SheetParser::DoRem(const std::vector<std::u16string>& tokens) {
  // Unlike the other text commands, REM may repeat. Only token 1 is stored, so the remark has to
  // arrive as one token.
  TextLine& rem = CurrentTrack ? CurrentTrack->Rem : Rem;
  rem.Add(TokenAt(tokens, 1));
}

// Takes the track count of one FILE after another off i until the rest fits. With FILEs of 3 and 2
// tracks, i = 4 becomes 1 after the first, giving fileIndex 1 and position 1. The outputs are
// written only when the result is true.
bool CUE_SheetParser::LocateTrack(int i, int* fileIndex, int* position) const {
  if (i < 0) return false;
  for (int f = 0; f < FileCount(); ++f) {
    const int count = Files[f]->TrackCount();
    if (i < count) {
      *fileIndex = f;
      *position = i;
      return true;
    }
    i -= count;
  }
  return false;
}

int CUE_SheetParser::GetTrackCount() const {
  int count = 0;
  for (const auto& file : Files) count += file->TrackCount();
  return count;
}

const CUE_Track* CUE_SheetParser::GetTrack(int i) const {
  int file, position;
  return LocateTrack(i, &file, &position) ? GetFile(file)->GetTrack(position) : nullptr;
}

CUE_Track* CUE_SheetParser::GetTrack(int i) {
  int file, position;
  return LocateTrack(i, &file, &position) ? GetFile(file)->GetTrack(position) : nullptr;
}

long double CUE_SheetParser::GetTrackPregap(int i) const {
  int file, position;
  return LocateTrack(i, &file, &position) ? GetFile(file)->GetTrackPregap(position) : 0.0L;
}

long double CUE_SheetParser::GetTrackLength(int i) const {
  int file, position;
  return LocateTrack(i, &file, &position) ? GetFile(file)->GetTrackLength(position) : 0.0L;
}

std::vector<int> CUE_SheetParser::InvertGaps() {
  std::vector<int> kept;
  if (!HasContent()) return kept;
  // Where tracks moved out of a FILE go in the next one, so that they keep their order.
  std::vector<int> insertAt(Files.size(), 0);
  for (int i = 0; i < GetTrackCount(); ++i) {
    int fileIndex, position;
    if (!LocateTrack(i, &fileIndex, &position)) continue;
    CUE_File* file = GetFile(fileIndex);
    // A FILE's first track that no track runs on into keeps its start: the audio before
    // its INDEX 01 (a hidden track on the first, a lead-in) has no earlier track to go to.
    if (position == 0 && !file->ContinuesPreviousTrack()) continue;
    const long double pregap = file->GetTrackPregap(position);
    if (!(pregap > 0)) continue;
    // Without the length it cannot be told whether a shifted index passes the end of the FILE, so
    // the track is reported and left alone.
    if (!file->Length.IsSet()) {
      kept.push_back(i);
      continue;
    }
    CUE_Track* track = file->GetTrack(position);
    const long double length = file->Length.GetMs();
    const bool hasNextFile = fileIndex + 1 < FileCount();
    // Positions counted from the start of this FILE. After the last FILE there is no
    // audio: an index that would pass its end stays where it is (not before the index
    // before it), and when the first index cannot move, neither can the pregap.
    std::vector<long double> moved(track->IndexCount(), -1.0L);
    long double previous = 0;
    bool firstMoves = true;
    bool seenFirst = false;
    for (int k = 0; k < track->IndexCount(); ++k) {
      const CUE_Index& index = *track->Indexes[k];
      if (!index.Time.IsSet()) continue;
      // An index in the next FILE counts from that FILE's start; adding this FILE's length puts
      // the track's indexes on one scale.
      const long double from = index.Time.GetMs() + (index.InNextFile ? length : 0);
      moved[k] = from + pregap;
      // Take a length of 239000 ms, a pregap of 2000 and indexes at 236000 and 238000. The first
      // moves to 238000. The second would reach 240000: with a next FILE it becomes 1000 ms there,
      // without one it stays at 238000, which is not before the first.
      if (moved[k] >= length && !hasNextFile) {
        if (!seenFirst) firstMoves = false;
        moved[k] = std::max(from, previous);
      }
      seenFirst = true;
      previous = moved[k];
    }
    if (!firstMoves) {
      kept.push_back(i);
      continue;
    }
    // Times are written in this second pass only, once the first index is known to move, so a
    // track put in kept above has not been changed halfway.
    for (int k = 0; k < track->IndexCount(); ++k) {
      if (moved[k] < 0) continue;
      CUE_Index& index = *track->Indexes[k];
      index.InNextFile = moved[k] >= length;
      index.Time.SetMs(static_cast<double>(index.InNextFile ? moved[k] - length : moved[k]));
    }
    if (hasNextFile && track->IndexCount() > 0 && moved[0] >= length) {
      // Its first index now lies in the next FILE: the whole track goes there.
      CUE_File* next = Files[fileIndex + 1].get();
      if (CUE_Track* copy = next->AddTrackCopy(track)) {
        // The copy was made after the times were rewritten. They already count from the start of
        // the FILE that now owns it, so the InNextFile marks must go.
        copy->EnterNextFile();
        next->MoveTrack(next->TrackCount() - 1, insertAt[fileIndex + 1]++);
        // Both pointers are put right before RemoveTrack destroys the old track. LastIndex becomes
        // null because the copy has index objects of its own.
        if (CurrentTrack == track) CurrentTrack = copy;
        if (LastIndex && LastIndex->OwnerTrack() == track) LastIndex = nullptr;
        file->RemoveTrack(position, true);
      }
    }
  }
  return kept;
}
