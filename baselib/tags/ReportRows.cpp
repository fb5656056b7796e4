/*
 * Formats report rows as a mark, a dot-filled label and a value. The class holds no state, and the
 * row methods write nothing when out is null; Flag leaves that check to Plain.
 */
#include "baselib/tags/ReportRows.h"

#include "baselib/StringHelpers.h"
#include "baselib/text/TextLine.h"

std::u16string ReportRows::MainLabel(std::u16string_view label) {
  return PadWithDots(label, 0, u'.');
}

std::u16string ReportRows::SubLabel(std::u16string_view label) {
  // The sub-row mark takes 7 characters and the main one 4, so the fill is 3 shorter: 7 + 27 and 4
  // + 30 both end at 34.
  return PadWithDots(label, -3, u'.');
}

std::u16string ReportRows::SubLabel(std::string_view label) {
  return PadWithDots(label, -3, u'.');
}

void ReportRows::Title(TextLine* out, std::u16string_view sectionName) {
  if (out == nullptr) return;
  out->AddFormat(u"[---\u00BB %s \u00AB---]", sectionName);
  out->Add(std::u16string());
}

void ReportRows::Heading(TextLine* out, std::u16string_view label) {
  if (out == nullptr) return;
  out->AddFormat(u"[*] %s", MainLabel(label));
}

void ReportRows::Text(TextLine* out, std::u16string_view label, std::u16string_view value) {
  if (out == nullptr) return;
  // The placeholder has no quotes, which keeps it distinct from a value whose text really is
  // "(none)".
  if (value.empty()) {
    out->AddFormat(u"[*] %s %s", MainLabel(label), None);
  } else {
    out->AddFormat(u"[*] %s \"%s\"", MainLabel(label), value);
  }
}

void ReportRows::Plain(TextLine* out, std::u16string_view label, std::u16string_view value) {
  if (out == nullptr) return;
  out->AddFormat(u"[*] %s %s", MainLabel(label), value);
}

void ReportRows::Number(TextLine* out, std::u16string_view label, int64_t value) {
  if (out == nullptr) return;
  out->AddFormat(u"[*] %s %d", MainLabel(label), value);
}

void ReportRows::Flag(TextLine* out, std::u16string_view label, bool value) {
  Plain(out, label, BoolToText(value));
}
