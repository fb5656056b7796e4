#pragma once
// The four FLAGS switches of a track.
#include <string>
#include <string_view>

#include "baselib/cue/CUE_Base.h"

class CUE_Flags : public CUE_Base {
public:
  CUE_Flags() = default;
  CUE_Flags(bool dcp, bool fourCh, bool pre, bool scms) : Dcp(dcp), FourCh(fourCh), Pre(pre), Scms(scms) {}
  CUE_Flags(const CUE_Flags& other) = default;
  CUE_Flags& operator=(const CUE_Flags& other) = default;

  // Sets the flag named "DCP", "4CH", "PRE" or "SCMS" (any case); false for another word.
  bool Parse(std::u16string_view word);
  // The set keywords in the order DCP 4CH PRE SCMS, one blank apart.
  std::u16string Format() const;
  bool AnySet() const { return Dcp || FourCh || Pre || Scms; }
  void SetAll(bool value) { Dcp = FourCh = Pre = Scms = value; }

  bool Equals(const CUE_Flags& other) const {
    return Dcp == other.Dcp && FourCh == other.FourCh && Pre == other.Pre && Scms == other.Scms;
  }
  bool operator!=(const CUE_Flags& other) const { return !Equals(other); }

  // "FLAGS " and Format.
  std::u16string ToText(int level) const override;

  bool Dcp = false;
  bool FourCh = false;
  bool Pre = false;
  bool Scms = false;
};
