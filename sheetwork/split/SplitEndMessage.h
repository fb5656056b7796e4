#pragma once
// What the end of a split tells the user. "Split completed!" (the language's SplitEnd key)
// only when every ticked track was written whole and nothing else failed; otherwise a
// warning that counts the ticked tracks written whole, with damage and not at all. No
// language has keys for these, so they are fixed English texts.
#include <cstddef>
#include <string>

inline constexpr char16_t SplitStoppedMessage[] =
    u"The split was stopped: %d of %d ticked track(s) were written (%d whole, %d with damage), %d not at all.";
inline constexpr char16_t SplitProblemsMessage[] =
    u"The split ended with problems: %d of %d ticked track(s) were written (%d whole, %d with damage), %d not at "
    u"all.";

struct SplitTally {
  size_t Ticked = 0;
  size_t Whole = 0;      // written, and their source sound
  size_t Damaged = 0;    // written, from a source that was damaged or cut short
  bool StopAsked = false;  // the user stopped it
  bool EndedEarly = false;  // stopped, or the work could not run or went wrong
  bool Errors = false;      // an error row was logged (a track, a FILE, the playlist, the new sheet)

  size_t Written() const { return Whole + Damaged; }
  size_t NotWritten() const { return Ticked > Written() ? Ticked - Written() : 0; }
  bool Complete() const { return !EndedEarly && !Errors && Damaged == 0 && Whole == Ticked; }
};

// The SplitEnd key when the split is complete, else the warning's text.
std::u16string SplitEndMessage(const SplitTally& tally);
