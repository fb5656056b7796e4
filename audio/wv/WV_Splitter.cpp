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
  // A seek that fails may have met damage near its goal, not the stream's end: the track
  // fails, the later ones are still tried.
  if (Tell() != first && !SeekSample(first)) return SplitStatus::InputDamaged;
  int64_t at = first;
  for (int64_t remaining = end - first; remaining > 0;) {
    if (StopRequested()) return SplitStatus::Stopped;
    const int errorsBefore = WavpackGetNumErrors(Context.get());
    const uint32_t n = Unpack(static_cast<uint32_t>(std::min<int64_t>(remaining, ChunkSamples)));
    const int errors = WavpackGetNumErrors(Context.get()) - errorsBefore;
    if (n == 0) {
      // The stream gives no more samples than these: it was cut off or broke off.
      NoteEndsEarly(at);
      break;
    }
    if (!Pack(n)) return SplitStatus::OutputFailed;
    // A block that failed its check decodes as silence of its length.
    if (errors > 0) NoteDamage(at, at + n, errors, u"block", 0);
    remaining -= n;
    at += n;
    StepProgress(false);
  }
  return SplitStatus::Ok;
}

std::unique_ptr<Audio_Splitter> WV_Splitter::NewTrackCutter() {
  return std::make_unique<WV_Splitter>(InputMode, BufferSize, OutputMode, BufferSize);
}
