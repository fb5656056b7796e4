// OGG_Splitter's marks, for the tracks of a FILE cut apart on several threads.
#include <algorithm>

#include "audio/Audio_ThreadBudget.h"
#include "audio/ogg/OGG_Splitter.h"

OGG_UnitMark OGG_Splitter::MarkAt(const OggReadPoint& point) const {
  OGG_UnitMark mark;
  mark.Read = point;
  mark.Walk = Walk;
  mark.FileBytes = InputFile ? InputFile->Size : 0;
  mark.FileSerial = FileSerial;
  return mark;
}

std::optional<OGG_UnitMark> OGG_Splitter::TellUnits() const {
  if (!IsOpen || !InputFile) return std::nullopt;
  if (!Ahead.empty()) {
    // What the hole held is counted only at the granule position after it, which the
    // packets read ahead reached: a cutter reads the hole and them again, and passes over
    // those handed out.
    if (!HoleMark) return std::nullopt;
    OGG_UnitMark at = *HoleMark;
    at.Replay = 1 + AheadTaken;
    return at;
  }
  OGG_UnitMark at = MarkAt(ReadPoint());
  if (at.Read.Offset < 0) return std::nullopt;
  return at;
}

bool OGG_Splitter::SeekUnits(const OGG_UnitMark& at) {
  if (!IsOpen || !InputFile || InputFile->Size != at.FileBytes || FileSerial != at.FileSerial) return false;
  // At the end nothing more is read.
  if (at.Walk.SourceEnded || at.Walk.CutAfterAhead) {
    Walk = at.Walk;
    return true;
  }
  if (!ResumeAt(at.Read)) return false;
  Walk = at.Walk;
  for (int64_t i = 0; i < at.Replay; ++i) {
    int64_t samples = 0;
    if (ReadUnit(samples) != UnitStatus::Unit || (i == 0 && !UnitIsHole)) return false;
  }
  return true;
}

Audio_UnitMark OGG_Splitter::MarkUnits() {
  return MarkOf(TellUnits(), &OGG_Splitter::MarkedStart, [this] {
    return std::make_unique<OGG_Splitter>(InputMode, ReadBufferSize, OutputMode, WriteBufferSize);
  });
}

bool OGG_Splitter::ResumeUnits() { return MarkedStart && SeekUnits(*MarkedStart); }

void OGG_Splitter::BeginUnitWalk() {
  BeginPageSearch(audiothreads::SplitSearchThreads(TrackThreads, WalkPageThreads()));
  BeginCountedWalk();
}

void OGG_Splitter::EndUnitWalk() {
  EndCountedWalk();
  EndPageSearch();
}
