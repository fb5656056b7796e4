#include "audio/mpc/MPC_Splitter.h"

MPC_Splitter::MPC_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      Audio_Splitter(readMode, readBufferSize, writeMode, writeBufferSize),
      MPC_Reader(readMode, readBufferSize),
      MPC_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      FrameBits(FrameWords + 1),
      ExtraBits(FrameWords + 1) {}

MPC_Splitter::~MPC_Splitter() = default;

std::unique_ptr<Audio_Splitter> MPC_Splitter::Create(FileIOMode readMode, int readBufferSize, FileIOMode writeMode,
                                                     int writeBufferSize) {
  return std::make_unique<MPC_Splitter>(readMode, readBufferSize, writeMode, writeBufferSize);
}

void MPC_Splitter::Split(const CUE_Sheet& sheet, bool addGaps) { SplitByUnits(sheet, addGaps); }

SplitStatus MPC_Splitter::PrepareFile() { return SeekAudio() ? SplitStatus::Ok : SplitStatus::FileDamaged; }

bool MPC_Splitter::StartTrack(const std::u16string& path) { return MPC_Writer::StartTrack(path, TrackTags); }

SplitStatus MPC_Splitter::FinishTrack() { return MPC_Writer::FinishTrack(); }

void MPC_Splitter::AbandonTrack() { ResetWriter(); }

MPC_Splitter::UnitStatus MPC_Splitter::ReadUnit(int64_t& samples) {
  samples = 0;
  FrameLength = 0;
  EndsStream = false;
  ExtraLength = 0;
  // The end field and the completing frame came with the last counted frame.
  if (FramesRead >= Header.FrameCount) return UnitStatus::End;
  if (ReadFrame(FrameBits.data(), FrameLength) != FrameStatus::Frame) return UnitStatus::Damaged;
  if (FramesRead == Header.FrameCount) {
    const FrameStatus end = ReadFrame(ExtraBits.data(), ExtraLength);
    if (end == FrameStatus::Failed) return UnitStatus::Damaged;
    if (end != FrameStatus::Extra) ExtraLength = 0;
    EndsStream = true;
  }
  samples = FrameSamples;
  return UnitStatus::Unit;
}

SplitStatus MPC_Splitter::WriteUnit() {
  // A stream that is not true gapless is whole frames to its end.
  const int lastSamples = EndsStream && Header.TrueGapless ? EndSamples : 0;
  return WriteFrame(FrameLength, FrameBits.data(), lastSamples, &ExtraBits, ExtraLength);
}
