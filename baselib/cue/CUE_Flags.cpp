/*
 * Turns FLAGS keywords into four switches and back; Parse takes one word per call and only
 * switches on, so several words add up until SetAll(false) clears them.
 */
#include "baselib/cue/CUE_Flags.h"

#include "baselib/cue/CueText.h"

bool CUE_Flags::Parse(std::u16string_view word) {
  if (SameTextNoCase(word, u"DCP")) return Dcp = true;
  if (SameTextNoCase(word, u"4CH")) return FourCh = true;
  if (SameTextNoCase(word, u"PRE")) return Pre = true;
  if (SameTextNoCase(word, u"SCMS")) return Scms = true;
  return false;
}

std::u16string CUE_Flags::Format() const {
  std::u16string out;
  auto add = [&out](bool on, const char16_t* keyword) {
    if (!on) return;
    // The blank goes in front of later keywords only, so no set flag gives an empty text.
    if (!out.empty()) out += u' ';
    out += keyword;
  };
  add(Dcp, u"DCP");
  add(FourCh, u"4CH");
  add(Pre, u"PRE");
  add(Scms, u"SCMS");
  return out;
}

std::u16string CUE_Flags::ToText(int level) const {
  std::u16string out;
  Indent(out, level);
  AppendText(out, u"FLAGS %s", Format());
  return out;
}
