#include "audio/wv/WV_Splitter.h"

#include <algorithm>
#include <optional>

#include "audio/wv/WV_DecodeAhead.h"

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
  SplitStatus status = SplitStatus::Ok;
  int64_t at = first;
  {
    // Decoding runs a few chunks ahead on its own thread while this one encodes.
    DecodedPosition.store(InputFile->Tell());
    DecodingAhead = true;
    WV_DecodeAhead ahead(Context.get(), InputFile.get(), Channels, ChunkSamples, end - first, DecodedPosition);
    for (int64_t remaining = end - first; remaining > 0 && status == SplitStatus::Ok;) {
      WV_DecodeAhead::Chunk* chunk = StopRequested() ? nullptr : ahead.Next();
      if (WasStopped()) {
        status = SplitStatus::Stopped;
      } else if (!chunk || chunk->Count == 0) {
        // The stream gives no more samples than these: it was cut off or broke off.
        NoteEndsEarly(at);
        break;
      } else if (!Pack(chunk->Samples.data(), chunk->Count)) {
        status = SplitStatus::OutputFailed;
      } else {
        // A block that failed its check decodes as silence of its length.
        if (chunk->Errors > 0) NoteDamage(at, at + chunk->Count, chunk->Errors, u"block", 0);
        remaining -= chunk->Count;
        at += chunk->Count;
        ahead.Release();
        StepProgress(false);
      }
    }
  }
  DecodingAhead = false;
  return status;
}

void WV_Splitter::ReportProgress(bool final) {
  if (!DecodingAhead) return Audio_Reader::ReportProgress(final);
  if (OnProgress && InputFile) OnProgress(final ? InputFile->Size : DecodedPosition.load(), InputFile->Size);
}

std::unique_ptr<Audio_Splitter> WV_Splitter::NewTrackCutter() {
  return std::make_unique<WV_Splitter>(InputMode, BufferSize, OutputMode, BufferSize);
}
