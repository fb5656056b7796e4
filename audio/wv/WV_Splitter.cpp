#include "audio/wv/WV_Splitter.h"

#include <algorithm>

WV_Splitter::WV_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      Audio_Splitter(readMode, readBufferSize, writeMode, writeBufferSize),
      WV_Reader(readMode, readBufferSize),
      WV_Writer(readMode, readBufferSize, writeMode, writeBufferSize) {}

WV_Splitter::~WV_Splitter() = default;

std::unique_ptr<Audio_Splitter> WV_Splitter::Create(FileIOMode readMode, int readBufferSize, FileIOMode writeMode,
                                                    int writeBufferSize) {
  return std::make_unique<WV_Splitter>(readMode, readBufferSize, writeMode, writeBufferSize);
}

void WV_Splitter::Split(const CUE_Sheet& sheet, bool addGaps) { SplitByRanges(sheet, addGaps); }

bool WV_Splitter::StartTrack(const std::u16string& path) { return OpenOutput(path, &TrackTags); }

SplitStatus WV_Splitter::FinishTrack() { return FinishOutput() ? SplitStatus::Ok : SplitStatus::OutputFailed; }

void WV_Splitter::AbandonTrack() { DropOutput(); }

int64_t WV_Splitter::GetSampleTotal() { return NumSamples; }

SplitStatus WV_Splitter::CopyRange(int64_t first, int64_t end) {
  if (!Encoder) return SplitStatus::OutputFailed;
  if (Tell() != first && !SeekSample(first)) return SplitStatus::InputDamaged;
  const int errorsBefore = WavpackGetNumErrors(Context.get());
  for (int64_t remaining = end - first; remaining > 0;) {
    if (StopRequested()) return SplitStatus::Stopped;
    const uint32_t n = Unpack(static_cast<uint32_t>(std::min<int64_t>(remaining, ChunkSamples)));
    if (n == 0) return SplitStatus::InputDamaged;
    if (!Pack(n)) return SplitStatus::OutputFailed;
    StepProgress(false);
    remaining -= n;
  }
  // A block that failed its check decodes as silence: the track would be damaged.
  if (WavpackGetNumErrors(Context.get()) != errorsBefore) return SplitStatus::InputDamaged;
  return SplitStatus::Ok;
}
