#pragma once
// A TRACK of a FILE with its indexes, texts, flags, gaps and REM lines.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "baselib/cue/CUE_Base.h"
#include "baselib/cue/CUE_Flags.h"
#include "baselib/cue/CUE_Index.h"
#include "baselib/cue/CUE_String.h"
#include "baselib/cue/CUE_Time.h"
#include "baselib/cue/CUE_TrackType.h"
#include "baselib/text/TextLine.h"

class CUE_File;

class CUE_Track : public CUE_Base {
public:
  CUE_Track() = default;
  // A number below 1 gives 0 (unset); a type outside the table gives CUE_TT_None.
  CUE_Track(int number, CUE_TrackType type);
  // The parser's form: number and type keyword as the sheet spells them.
  CUE_Track(std::u16string_view number, std::u16string_view type);
  // Deep copy of every field and index (not the owning FILE); null gives an empty track.
  explicit CUE_Track(const CUE_Track* other);
  CUE_Track(const CUE_Track& other);
  CUE_Track& operator=(const CUE_Track& other);

  static int ParseNumber(std::u16string_view text);  // the value when above 0, else 0
  static CUE_TrackType ParseType(std::u16string_view keyword);  // any case; None when unknown
  static const char16_t* TypeName(int type);  // "AUDIO" ...; "(none)" outside the table

  // A type, a number and at least one index with number and time set.
  bool HasContent() const;
  bool IsEmpty() const { return !HasContent(); }

  // Each appends an index owned by this track and returns it.
  CUE_Index* AddIndex(int number, int frames);
  CUE_Index* AddIndex(int number, double ms);
  CUE_Index* AddIndex(int number, const CUE_Time& time);
  CUE_Index* AddIndex(std::u16string_view number, std::u16string_view time);
  // Takes entry i out (destroying it); false for a bad i. With deleteIt false the
  // caller receives ownership through `taken`, when given.
  bool RemoveIndex(int i, bool deleteIt, std::unique_ptr<CUE_Index>* taken = nullptr);
  int IndexCount() const { return static_cast<int>(Indexes.size()); }
  // Null outside 0..IndexCount()-1.
  const CUE_Index* GetIndex(int i) const;
  CUE_Index* GetIndex(int i);

  void Clear(bool withIndexes);
  void DeleteIndexes() { Indexes.clear(); }
  void CopyIndexes(const CUE_Track& from);

  // "%02d" of the number, "##" when unset.
  std::u16string GetNumberText() const;
  // The TRACK line and everything under it; indexes that lie in the next FILE are left to
  // that FILE's text.
  std::u16string ToText(int level) const override;
  // Position of the first index that lies in the next FILE; IndexCount() when none.
  int FirstIndexInNextFile() const;
  // The track has been moved into the FILE after its own, where all its indexes lie: their
  // times now count from the start of its own FILE.
  void EnterNextFile();

  CUE_TrackType Type = CUE_TT_None;
  int Number = 0;
  std::vector<std::unique_ptr<CUE_Index>> Indexes;
  CUE_String Isrc;
  CUE_Flags Flags;
  CUE_String Title;
  CUE_String Performer;
  CUE_String Songwriter;
  CUE_Time Pregap;
  CUE_Time Postgap;
  TextLine Rem;  // what follows "REM " on each line

  // The owning FILE, null for a track on its own; as read-only as the track it is asked of.
  const CUE_File* OwnerFile() const { return File; }
  CUE_File* OwnerFile() { return File; }

private:
  friend class CUE_File;  // links the tracks it adds or adopts

  CUE_File* File = nullptr;
};
