// FLAC_Splitter's marks, for the tracks of a FILE cut apart on several threads.
#include "audio/flac/FLAC_Splitter.h"
#include "audio/flac/FLAC_UnitMark.h"

std::unique_ptr<Audio_UnitMark> FLAC_Splitter::MarkUnits() {
  if (!IsOpen || !InputFile) return nullptr;
  // The block sizes changed the way outputs are made since the last mark: from here the
  // tracks are cut one after the other, as they are asked for.
  if (Frames.VariableBlockSize != VariableAtMark) return nullptr;
  auto mark = std::make_unique<FLAC_UnitMark>();
  mark->FileBytes = InputFile->Size;
  mark->FirstFrameAt = FirstFrame.Position;
  mark->InputAt = InputFile->Tell();
  mark->Pending = HasPending;
  if (HasPending) {
    mark->PendingAt = Current.Position;
    mark->PendingBytes = Frames.FrameBytes;
  }
  mark->Expected = Expected;
  mark->NextSample = NextSample;
  mark->NumberBase = NumberBase;
  mark->SoundEnd = SoundEnd;
  mark->VariableBlockSize = Frames.VariableBlockSize;
  mark->DifferingBlocks = Frames.DifferingBlocks;
  return mark;
}

bool FLAC_Splitter::ResumeUnits(const Audio_UnitMark& mark) {
  const auto* at = dynamic_cast<const FLAC_UnitMark*>(&mark);
  if (!at || !IsOpen || !InputFile || InputFile->Size != at->FileBytes || FirstFrame.Position != at->FirstFrameAt ||
      NumberBase != at->NumberBase || at->InputAt < 0 || at->InputAt > InputFile->Size)
    return false;
  HasPending = CurrentDamaged = false;
  if (at->Pending) {
    // The frame is found and completed again, as the walk found it.
    if (!InputFile->Seek(at->PendingAt, 0) || !FindFrame(Current, false) || Current.Position != at->PendingAt ||
        CompleteCurrent() != FLAC_FrameStatus::Valid ||
        Frames.FrameBytes != at->PendingBytes || InputFile->Tell() != at->InputAt)
      return false;
    HasPending = true;
  } else if (!InputFile->Seek(at->InputAt, 0)) {
    return false;
  }
  Expected = at->Expected;
  NextSample = at->NextSample;
  SoundEnd = at->SoundEnd;
  Frames.VariableBlockSize = VariableAtMark = at->VariableBlockSize;
  Frames.DifferingBlocks = at->DifferingBlocks;
  return true;
}

std::unique_ptr<Audio_Splitter> FLAC_Splitter::NewTrackCutter() {
  if (!IsOpen) return nullptr;
  return std::make_unique<FLAC_Splitter>(InputMode, ReadBufferSize, OutputMode, WriteBufferSize);
}
