#pragma once
// An INDEX of a track: its number and its position inside the FILE.
#include <string>
#include <string_view>

#include "baselib/cue/CUE_Base.h"
#include "baselib/cue/CUE_Time.h"

class CUE_Track;

class CUE_Index : public CUE_Base {
public:
  CUE_Index() = default;
  // Copies the number, the time and where it lies (not the track); null gives an unset index.
  explicit CUE_Index(const CUE_Index* other);
  CUE_Index(int number, int frames);
  CUE_Index(int number, double ms);
  CUE_Index(int number, const CUE_Time& time);
  // The parser's form: number and time as the sheet spells them.
  CUE_Index(std::u16string_view number, std::u16string_view time);

  // As wcstol reads it; 0 only when a 0 digit was read, negative or unreadable: -1.
  void ParseNumber(std::u16string_view text);
  void SetNumber(int number) { Number = number < 0 ? -1 : number; }
  int GetNumber() const { return Number; }
  bool IsSet() const { return Number >= 0 && Time.IsSet(); }
  void Reset();

  // "%02d", or "##" when unset.
  std::u16string FormatNumber() const;
  // "INDEX nn mm:ss:ff".
  std::u16string ToText(int level) const override;

  int Number = -1;
  CUE_Time Time;
  // The INDEX line follows the FILE line after its track's own: Time counts from the start
  // of that next FILE, whatever it is compared with the indexes before it.
  bool InNextFile = false;

  // The owning track, set when it adds the index; as read-only as the index it is asked of.
  const CUE_Track* OwnerTrack() const { return Track; }
  CUE_Track* OwnerTrack() { return Track; }

private:
  friend class CUE_Track;  // links the indexes it adds

  CUE_Track* Track = nullptr;
};
