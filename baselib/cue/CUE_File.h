#pragma once
// A FILE entry of a sheet: the audio file, its kind, its length and its tracks.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "baselib/cue/CUE_Base.h"
#include "baselib/cue/CUE_FileType.h"
#include "baselib/cue/CUE_Filename.h"
#include "baselib/cue/CUE_Time.h"
#include "baselib/cue/CUE_Track.h"

class CUE_Sheet;

class CUE_File : public CUE_Base {
public:
  CUE_File() = default;
  // A type outside the table gives CUE_FT_None.
  CUE_File(std::u16string_view path, CUE_FileType type);
  // The parser's form: path and type keyword.
  CUE_File(std::u16string_view path, std::u16string_view type);
  // Deep copy of type, length, path and tracks (not the sheet); null gives an empty FILE.
  explicit CUE_File(const CUE_File* other);
  CUE_File(const CUE_File& other);
  CUE_File& operator=(const CUE_File& other);

  static CUE_FileType ParseType(std::u16string_view keyword);  // any case; None when unknown
  static const char16_t* TypeName(int type);  // "WAVE" ...; "(none)" outside the table

  // A type, a path and at least one track with content.
  bool HasContent() const;

  CUE_Track* AddTrack(int number, CUE_TrackType type);
  CUE_Track* AddTrack(std::u16string_view number, std::u16string_view type);
  CUE_Track* AddTrackCopy(const CUE_Track* track);
  // Appends a track taken out of another FILE, keeping the object.
  CUE_Track* AdoptTrack(std::unique_ptr<CUE_Track> track);
  // As CUE_Track::RemoveIndex.
  bool RemoveTrack(int i, bool deleteIt, std::unique_ptr<CUE_Track>* taken = nullptr);
  // Moves one entry, shifting those between; nothing for equal or bad positions.
  void MoveTrack(int from, int to);
  // The first with that number (a negative number searches 0); null when none.
  const CUE_Track* FindTrack(int number) const;
  CUE_Track* FindTrack(int number);
  int IndexOfTrack(const CUE_Track* track) const;  // -1 when absent
  int TrackCount() const { return static_cast<int>(Tracks.size()); }
  // Null outside 0..TrackCount()-1.
  const CUE_Track* GetTrack(int i) const;
  CUE_Track* GetTrack(int i);

  void Clear(bool withTracks);
  void DeleteTracks() { Tracks.clear(); }
  void CopyTracks(const CUE_File& from);

  // Milliseconds from the start of this FILE's audio; -1 when the time cannot be given
  // (no such track, a missing index, or an unknown FILE length it depends on).
  // With firstIndex the track starts at its first index (a kept gap), else at INDEX 01.
  long double GetTrackStart(int i, bool firstIndex) const;
  long double GetTrackEnd(int i) const;
  long double GetTrackLength(int i) const;
  long double GetTrackPregap(int i) const;

  // The last track of the previous FILE runs on into this one, up to its first index.
  bool ContinuesPreviousTrack() const;
  // Track i is the first of a FILE that no earlier track runs on into, and its first index
  // lies after the FILE's start: the audio before it is that track's pregap, as if an
  // INDEX 00 00:00:00 were there, so that no audio belongs to no track.
  bool HasLeadIn(int i) const;

  // The FILE line (the file as SheetPath names it, else its name without folder; its type;
  // the length comment when known), the indexes of the previous FILE's last track that lie
  // here, and every track.
  std::u16string ToText(int level) const override;

  CUE_FileType Type = CUE_FT_None;
  std::vector<std::unique_ptr<CUE_Track>> Tracks;
  CUE_Time Length;    // the audio file's duration; unset until measured
  CUE_Filename Name;  // the audio file's path
  // The FILE line names Name.Path as it stands rather than the file alone: the sheet that
  // describes a split's output names each track by its path relative to that sheet.
  bool WritePath = false;
  // How the sheet's own text names this file from the sheet's folder, kept so that a saved
  // sheet names it so again ("CD1\01.wav" with its folder and separators); empty when the
  // FILE line names the file alone (a file the user chose in its place). Written only
  // while its name part is still Name's.
  std::u16string SheetPath;

  // What the FILE line names: SheetPath while its name part is Name's, else the name alone.
  std::u16string NamedInSheet() const;

  // The time of an index counted from the start of this FILE; -1 when it is missing, or
  // lies in the next FILE while this FILE's length is unknown.
  long double IndexMs(const CUE_Index* index) const;

  // The owning sheet, null for a FILE on its own; as read-only as the FILE it is asked of.
  const CUE_Sheet* OwnerSheet() const { return Sheet; }
  CUE_Sheet* OwnerSheet() { return Sheet; }

private:
  friend class CUE_Sheet;  // links the FILEs it adds

  int IndexOfTrackNumbered(int number) const;  // as FindTrack; -1 when none
  const CUE_File* NextFile() const;
  const CUE_File* PreviousFile() const;

  CUE_Sheet* Sheet = nullptr;
};
