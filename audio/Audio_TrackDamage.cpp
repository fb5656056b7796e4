/*
 * Gathers the damage noted for one track and turns it into a single line of text. Stretches, free
 * text and an early end are stored as they come in, and Text folds them on demand into summed
 * amounts and one overall span, changing nothing. Past MaxStretches only sums and the furthest end
 * are kept, so the list stays bounded.
 */
#include "audio/Audio_TrackDamage.h"

#include <algorithm>
#include <utility>

#include "platform/Format.h"

namespace {

double Seconds(double ms) { return std::max(0.0, ms) / 1000.0; }

// "1 frame", "12 frames".
std::u16string Count(int64_t n, std::u16string_view unit) {
  return Format(u"%lld %s%s", static_cast<long long>(n), unit, n == 1 ? u"" : u"s");
}

}  // namespace

void Audio_TrackDamage::Add(double startMs, double endMs, int64_t units, std::u16string_view unit, int64_t bytes) {
  // The clamps run in this order so that a stretch never ends before it starts: -5 to -10 becomes
  // 0 to 0.
  startMs = std::max(0.0, startMs);
  endMs = std::max(startMs, endMs);
  units = std::max<int64_t>(units, 0);
  bytes = std::max<int64_t>(bytes, 0);
  if (Stretches.size() < MaxStretches) {
    Stretches.push_back(Stretch{startMs, endMs, units, unit, bytes});
  } else {
    UncountedUnits += units;
    UncountedBytes += bytes;
    UncountedEndMs = std::max(UncountedEndMs, endMs);
  }
}

void Audio_TrackDamage::LeadIn(double endMs) {
  // An early end noted since would have dropped it, as any stretch from there on.
  if (EndMs >= 0 && EndMs <= 0) return;
  // Zero units and bytes leave the sums alone; the entry only pulls the span's start back to 0.
  Stretches.insert(Stretches.begin(), Stretch{0, std::max(0.0, endMs), 0, {}, 0});
  // The insertion can put the list one over its cap; the last stretch then moves into the totals,
  // so its amounts still count.
  if (Stretches.size() > MaxStretches) {
    const Stretch last = Stretches.back();
    Stretches.pop_back();
    UncountedUnits += last.Units;
    UncountedBytes += last.Bytes;
    UncountedEndMs = std::max(UncountedEndMs, last.EndMs);
  }
}

void Audio_TrackDamage::AddText(std::u16string text) {
  if (text.empty()) return;
  if (!Texts.empty()) Texts += u"; ";
  Texts += text;
}

void Audio_TrackDamage::EndsEarly(double atMs) {
  atMs = std::max(0.0, atMs);
  // Only the start decides: with atMs 1000, a stretch 900-1100 stays whole and 1000-1200 goes.
  std::erase_if(Stretches, [atMs](const Stretch& s) { return s.StartMs >= atMs; });
  EndMs = atMs;
}

std::u16string Audio_TrackDamage::Text() const {
  std::u16string text;
  if (!Stretches.empty()) {
    int64_t units = UncountedUnits;
    int64_t bytes = UncountedBytes;
    double first = Stretches.front().StartMs;
    // This is -1 while nothing went uncounted, below any kept end, since those are at least 0.
    double last = UncountedEndMs;
    for (const Stretch& s : Stretches) {
      units += s.Units;
      bytes += s.Bytes;
      first = std::min(first, s.StartMs);
      last = std::max(last, s.EndMs);
    }
    const std::u16string_view unit = Stretches.front().Unit;
    if (units > 0 && !unit.empty()) {
      text = Count(units, unit);
      if (bytes > 0) text += u" (" + Count(bytes, u"byte") + u")";
    } else if (bytes > 0) {
      text = Count(bytes, u"byte");
    } else {
      text = u"audio";
    }
    text += Format(u" damaged at %.2f-%.2f s", Seconds(first), Seconds(last));
  }
  if (EndMs >= 0) {
    if (!text.empty()) text += u"; ";
    text += Format(u"audio ends early at %.2f s", Seconds(EndMs));
  }
  if (!Texts.empty()) {
    if (!text.empty()) text += u"; ";
    text += Texts;
  }
  // The bare mark speaks only when nothing else does, so the text is not empty whenever Any is
  // true.
  if (text.empty() && Marked) text = u"part of its source was damaged";
  return text;
}
