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
      FLAC_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      ReadBufferSize(readBufferSize),
      WriteBufferSize(writeBufferSize) {}

FLAC_Splitter::~FLAC_Splitter() = default;

std::unique_ptr<Audio_Splitter> FLAC_Splitter::Create(FileIOMode readMode, int readBufferSize, FileIOMode writeMode,
                                                      int writeBufferSize) {
  return std::make_unique<FLAC_Splitter>(readMode, readBufferSize, writeMode, writeBufferSize);
}

void FLAC_Splitter::Split(const CUE_Sheet& sheet, bool addGaps) { SplitByUnits(sheet, addGaps); }

SplitStatus FLAC_Splitter::PrepareFile() {
  if (!RewindFrames()) return SplitStatus::FileDamaged;
  // A first frame found after skipped bytes follows lost ones: its number then counts from
  // the stream's start, else numbers count from the first frame.
  const int64_t base = FirstFrame.Position == MetadataEnd ? std::max<int64_t>(NumberOf(FirstFrame), 0) : 0;
  Counts = {.Expected = MetadataEnd, .NextSample = 0, .NumberBase = base, .SoundEnd = MetadataEnd};
  DamageFrames = DamageBytes = 0;
  HasPending = CurrentDamaged = false;
  VariableAtMark = Frames.VariableBlockSize;
  return SplitStatus::Ok;
}

int64_t FLAC_Splitter::NumberOf(const FLAC_FrameHeader& h) const {
  if (h.SampleNumber >= 0) return h.SampleNumber;
  if (h.FrameNumber >= 0) return int64_t{h.FrameNumber} * Frames.FirstBlockSize;
  return -1;
}

int64_t FLAC_Splitter::StartSample(const FLAC_FrameHeader& h) const {
  const int64_t number = NumberOf(h);
  return number >= Counts.NumberBase ? number - Counts.NumberBase : -1;
}

int64_t FLAC_Splitter::LostBefore(bool skipped) const {
  if (!skipped && Counts.Expected >= 0) return -1;
  const int64_t start = StartSample(Current);
  const int64_t gap = start - Counts.NextSample;
  if (start >= 0 && gap > 0 && gap < MaxCountedGap) return gap;
  // Bytes were skipped and the numbers cannot say what they held.
  if (skipped && start != Counts.NextSample) return 0;
  return -1;
}

FLAC_FrameStatus FLAC_Splitter::CompleteCurrent() {
  const size_t longest = HasStreamInfo() ? StreamInfo.MaxFrameSize() : 0;
  const size_t shortest = HasStreamInfo() ? StreamInfo.MinFrameSize() : 0;
  return FLAC_FrameSync::CompleteFrame(Frames, Current, longest, shortest);
}

Audio_Splitter::UnitStatus FLAC_Splitter::ReadUnit(int64_t& samples) {
  if (HasPending) {
    HasPending = CurrentDamaged = false;
  } else {
    samples = 0;
    if (!FindFrame(Current, true)) return UnitStatus::End;
    const bool skipped = Counts.Expected >= 0 && Current.Position != Counts.Expected;
    const bool valid = CompleteCurrent() == FLAC_FrameStatus::Valid;
    const int64_t lost = LostBefore(skipped);
    Counts.Expected = valid ? Current.Position + Frames.FrameBytes : -1;
    CurrentDamaged = !valid;
    // What the damage unit holds: the frames lost before this one (by their numbers) and
    // the bytes skipped to it, this frame too when it is damaged.
    DamageFrames = valid ? 0 : 1;
    DamageBytes = std::max<int64_t>(Current.Position - Counts.SoundEnd, 0);
    const int64_t after = valid ? Current.Position + Frames.FrameBytes : std::max(Input()->Tell(), Current.Position);
    if (!valid) DamageBytes += after - Current.Position;
    Counts.SoundEnd = after;
    if (lost >= 0) {
      // What was lost is handed out as damage first, together with this frame when it is
      // damaged too; a sound frame follows at the next call.
      CurrentDamaged = true;
      HasPending = valid;
      if (lost > 0)
        DamageFrames += Frames.FirstBlockSize > 0 ? (lost + Frames.FirstBlockSize - 1) / Frames.FirstBlockSize : 1;
      samples = lost + (valid ? 0 : std::max(Current.BlockSize, 0));
      Counts.NextSample += samples;
      return UnitStatus::Unit;
    }
  }
  samples = std::max(Current.BlockSize, 0);
  Counts.NextSample += samples;
  return UnitStatus::Unit;
}

SplitStatus FLAC_Splitter::WriteUnit() {
  TrackHoldsFrame = true;
  if (CurrentDamaged) {
    // A damaged frame is never copied under a new checksum: the track goes on with the
    // frames found after it.
    NoteUnitDamage(DamageFrames, u"frame", DamageBytes);
    return SplitStatus::Damaged;
  }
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
  // A fixed-size stream of known length holds at most this many frames, and the track no
  // more; a larger table than the cap (a made-up length) is left to the move at the end.
  if (Frames.VariableBlockSize || !HasStreamInfo() || FirstFrame.BlockSize <= 0) return 0;
  const uint64_t frames = (StreamInfo.TotalSamples() + static_cast<uint64_t>(FirstFrame.BlockSize) - 1) /
                          static_cast<uint64_t>(FirstFrame.BlockSize);
  return std::min<uint64_t>((frames + SeekPointEvery - 1) / SeekPointEvery, MaxReservedSeekPoints);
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
  TrackHoldsFrame = false;
  return OpenOutput(path, sampleNumbered, MetadataBytes(ExpectedSeekPoints()));
}

SplitStatus FLAC_Splitter::FinishTrack() {
  // A track in which no frame begins has its audio in the frame the track before took: a
  // file of no samples would say the track is silence, one of that frame would double it.
  if (!TrackHoldsFrame) {
    NoteTrackFailure(u"it lies inside one frame of its file, which the track before holds");
    return SplitStatus::InputDamaged;
  }
  return CloseOutput() ? SplitStatus::Ok : SplitStatus::OutputFailed;
}

void FLAC_Splitter::AbandonTrack() { ResetOutput(); }
