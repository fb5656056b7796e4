// FLAC_Splitter's marks, for the tracks of a FILE cut apart on several threads.
#include "audio/flac/FLAC_Splitter.h"

std::optional<FLAC_UnitMark> FLAC_Splitter::TellUnits() const {
  if (!IsOpen || !InputFile || Frames.VariableBlockSize != VariableAtMark) return std::nullopt;
  FLAC_UnitMark at;
  at.FileBytes = InputFile->Size;
  at.FirstFrameAt = FirstFrame.Position;
  at.InputAt = InputFile->Tell();
  at.Pending = HasPending;
  // While a frame is pending, Current and Frames still describe it, as ReadUnit completed it just
  // before handing out the damage.
  if (HasPending) {
    at.PendingAt = Current.Position;
    at.PendingBytes = Frames.FrameBytes;
  }
  at.Counts = Counts;
  at.VariableBlockSize = Frames.VariableBlockSize;
  at.DifferingBlocks = Frames.DifferingBlocks;
  return at;
}

// The mark's counts hold only for the same FILE, so its size, first frame and number base must
// agree first. A false return can leave the input moved and no frame pending, but Counts as they
// were.
bool FLAC_Splitter::SeekUnits(const FLAC_UnitMark& at) {
  if (!IsOpen || !InputFile || InputFile->Size != at.FileBytes || FirstFrame.Position != at.FirstFrameAt ||
      Counts.NumberBase != at.Counts.NumberBase || at.InputAt < 0 || at.InputAt > InputFile->Size)
    return false;
  HasPending = CurrentDamaged = false;
  if (at.Pending) {
    // The frame is found and completed again, as the walk found it.
    if (!InputFile->Seek(at.PendingAt, 0) || !FindFrame(Current, false) || Current.Position != at.PendingAt ||
        CompleteCurrent() != FLAC_FrameStatus::Valid || Frames.FrameBytes != at.PendingBytes ||
        InputFile->Tell() != at.InputAt)
      return false;
    HasPending = true;
  } else if (!InputFile->Seek(at.InputAt, 0)) {
    return false;
  }
  Counts = at.Counts;
  // Set after the frame is read again, so the mark's values stand whatever that did to them;
  // TellUnits then compares later changes with this mark.
  Frames.VariableBlockSize = VariableAtMark = at.VariableBlockSize;
  Frames.DifferingBlocks = at.DifferingBlocks;
  return true;
}

Audio_UnitMark FLAC_Splitter::MarkUnits() {
  return MarkOf(TellUnits(), &FLAC_Splitter::MarkedStart, [this] {
    return std::make_unique<FLAC_Splitter>(InputMode, ReadBufferSize, OutputMode, WriteBufferSize);
  });
}

// Without a stored mark nothing is moved and the answer is false.
bool FLAC_Splitter::ResumeUnits() { return MarkedStart && SeekUnits(*MarkedStart); }
