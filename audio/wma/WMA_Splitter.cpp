#include "audio/wma/WMA_Splitter.h"

#include <cmath>

#include "baselib/cue/CUE_Sheet.h"

WMA_Splitter::WMA_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      Audio_Splitter(readMode, readBufferSize, writeMode, writeBufferSize),
      WMA_Reader(readMode, readBufferSize),
      WMA_Writer(readMode, readBufferSize, writeMode, writeBufferSize) {}

WMA_Splitter::~WMA_Splitter() = default;

std::unique_ptr<Audio_Splitter> WMA_Splitter::Create(FileIOMode readMode, int readBufferSize, FileIOMode writeMode,
                                                     int writeBufferSize) {
  return std::make_unique<WMA_Splitter>(readMode, readBufferSize, writeMode, writeBufferSize);
}

void WMA_Splitter::Split(const CUE_Sheet& sheet, bool addGaps) {
  AlbumArtist = sheet.Performer.GetValue();
  SplitByUnits(sheet, addGaps);
}

SplitStatus WMA_Splitter::PrepareFile() {
  FileTime = 0;
  RebaseNextPacket();
  return SeekData() ? SplitStatus::Ok : SplitStatus::FileDamaged;
}

bool WMA_Splitter::StartTrack(const std::u16string& path) {
  return WMA_Writer::StartTrack(path, TrackTags, AlbumArtist);
}

Audio_Splitter::UnitStatus WMA_Splitter::ReadUnit(int64_t& samples) {
  samples = 0;
  if (!ReadPacket()) return DataTruncated() ? UnitStatus::Damaged : UnitStatus::End;
  // Counted from the FILE's start, so that rounding never adds up.
  const double rate = StreamSampleRate();
  const double before = FileTime;
  FileTime += PacketDuration;
  samples = std::llround(FileTime * rate / 1000.0) - std::llround(before * rate / 1000.0);
  return UnitStatus::Unit;
}

SplitStatus WMA_Splitter::WriteUnit() {
  return WritePacket(PacketBuffer.data(), PacketSize, PacketDuration, PacketStart) ? SplitStatus::Ok : SplitStatus::OutputFailed;
}

SplitStatus WMA_Splitter::FinishTrack() {
  return WMA_Writer::FinishTrack() ? SplitStatus::Ok : SplitStatus::OutputFailed;
}

void WMA_Splitter::AbandonTrack() { ResetOutput(); }
