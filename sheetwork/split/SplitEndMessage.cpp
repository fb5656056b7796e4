/*
 * Uses the language key for a complete split, else fills a warning: 5 ticked, 3 whole and 1
 * damaged read as 4 of 5 written, 1 not at all.
 */
#include "sheetwork/split/SplitEndMessage.h"

#include <cstdint>

#include "platform/Format.h"

std::u16string SplitEndMessage(const SplitTally& tally) {
  if (tally.Complete()) return u"SplitEnd";
  return Format(tally.StopAsked ? SplitStoppedMessage : SplitProblemsMessage, static_cast<int64_t>(tally.Written()),
                static_cast<int64_t>(tally.Ticked), static_cast<int64_t>(tally.Whole),
                static_cast<int64_t>(tally.Damaged), static_cast<int64_t>(tally.NotWritten()));
}
