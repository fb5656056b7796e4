#include "audio/flac/FLAC_Splitter.h"

#include <algorithm>

#include "audio/flac/FLAC_FrameSync.h"
#include "baselib/StringHelpers.h"

namespace {

// A gap beyond this many samples is taken as a broken number rather than lost frames.
constexpr int64_t MaxCountedGap = int64_t{1} << 31;

}  // namespace

FLAC_Splitter::FLAC_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      Audio_Splitter(readMode, readBufferSize, writeMode, writeBufferSize),
      FLAC_Reader(readMode, readBufferSize),
      FLAC_Writer(readMode, readBufferSize, writeMode, writeBufferSize) {}

FLAC_Splitter::~FLAC_Splitter() = default;

std::unique_ptr<Audio_Splitter> FLAC_Splitter::Create(FileIOMode readMode, int readBufferSize, FileIOMode writeMode,
                                                      int writeBufferSize) {
  return std::make_unique<FLAC_Splitter>(readMode, readBufferSize, writeMode, writeBufferSize);
}

void FLAC_Splitter::Split(const CUE_Sheet& sheet, bool addGaps) { SplitByUnits(sheet, addGaps); }

SplitStatus FLAC_Splitter::PrepareFile() {
  if (!RewindFrames()) return SplitStatus::FileDamaged;
  Expected = FirstFrame.Position;
  NextSample = 0;
  HasPending = CurrentDamaged = false;
  return SplitStatus::Ok;
}

int64_t FLAC_Splitter::StartSample(const FLAC_FrameHeader& h) const {
  const auto start = [this](const FLAC_FrameHeader& f) -> int64_t {
    if (f.SampleNumber >= 0) return f.SampleNumber;
    if (f.FrameNumber >= 0) return int64_t{f.FrameNumber} * Frames.FirstBlockSize;
    return -1;
  };
  const int64_t first = start(FirstFrame);
  const int64_t own = start(h);
  return first >= 0 && own >= first ? own - first : -1;
}

Audio_Splitter::UnitStatus FLAC_Splitter::ReadUnit(int64_t& samples) {
  samples = 0;
  if (HasPending) {
    HasPending = CurrentDamaged = false;
  } else {
    if (!FindFrame(Current, true)) return UnitStatus::End;
    const bool skipped = Expected >= 0 && Current.Position != Expected;
    const size_t longest = HasStreamInfo() ? StreamInfo.MaxFrameSize() : 0;
    const FLAC_FrameStatus status = FLAC_FrameSync::CompleteFrame(Frames, Current, longest);
    const int64_t start = StartSample(Current);
    if (skipped || Expected < 0) {
      const int64_t gap = start - NextSample;
      if (start >= 0 && gap > 0 && gap < MaxCountedGap) {
        // Frames were lost before this one: their samples are handed out as damage first.
        samples = gap;
      } else if (skipped && start != NextSample) {
        // Bytes were skipped and the numbers cannot say what they held.
        samples = 0;
      } else {
        samples = -1;
      }
      if (samples >= 0) {
        HasPending = status == FLAC_FrameStatus::Valid;
        CurrentDamaged = true;
        NextSample += samples;
        if (!HasPending) {
          // The frame itself is damaged too: one damage unit covers both.
          samples += std::max(Current.BlockSize, 0);
          NextSample += std::max(Current.BlockSize, 0);
          Expected = -1;
        } else {
          Expected = Current.Position + Frames.FrameBytes;
        }
        return UnitStatus::Unit;
      }
    }
    CurrentDamaged = status != FLAC_FrameStatus::Valid;
    Expected = CurrentDamaged ? -1 : Current.Position + Frames.FrameBytes;
  }
  samples = std::max(Current.BlockSize, 0);
  NextSample += samples;
  return UnitStatus::Unit;
}

SplitStatus FLAC_Splitter::WriteUnit() {
  if (CurrentDamaged) return SplitStatus::InputDamaged;
  return WriteFrame(Current) > 0 ? SplitStatus::Ok : SplitStatus::OutputFailed;
}

int FLAC_Splitter::WriteFrame(FLAC_FrameHeader h) {
  h.FrameNumber = static_cast<int32_t>(WrittenFrames & 0x7FFFFFFF);
  h.SampleNumber = static_cast<int64_t>(WrittenSamples);
  const int bytes = FLAC_Writer::WriteFrame(h);
  if (bytes > 0) CountFrame(h, bytes);
  return bytes;
}

uint64_t FLAC_Splitter::ExpectedSeekPoints() const {
  // A fixed-size stream of known length holds at most this many frames; the track no more.
  if (Frames.VariableBlockSize || !HasStreamInfo() || FirstFrame.BlockSize <= 0) return 0;
  const uint64_t frames = (StreamInfo.TotalSamples() + static_cast<uint64_t>(FirstFrame.BlockSize) - 1) /
                          static_cast<uint64_t>(FirstFrame.BlockSize);
  return (frames + SeekPointEvery - 1) / SeekPointEvery;
}

bool FLAC_Splitter::StartTrack(const std::u16string& path) {
  AppText = ApplicationText(WebAddress);
  if (TrackTags.WriteFlac) {
    Comment.FromAny(&TrackTags);
    Comment.AddComment(u"NOTES", Utf8ToWide(AppText));
  } else {
    Comment.Clear();
  }
  // Sample numbers keep a track that goes on into the next FILE decodable across the joint,
  // where the first FILE's last frame is usually short.
  const bool sampleNumbered = Frames.VariableBlockSize || TrackGoesOn;
  return OpenOutput(path, sampleNumbered, MetadataBytes(ExpectedSeekPoints()));
}

SplitStatus FLAC_Splitter::FinishTrack() { return CloseOutput() ? SplitStatus::Ok : SplitStatus::OutputFailed; }

void FLAC_Splitter::AbandonTrack() { ResetOutput(); }
