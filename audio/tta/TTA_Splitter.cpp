/*
 * Cuts tracks by decoding source frames on demand and passing the wanted samples to the encoder.
 * The block fields outlive a track, so a frame that spans a cut is decoded once and its rest goes
 * to the next track. CopyRange starts the output stream with the first range and CopyStretch does
 * the copying. Once the source cannot be decoded on, StreamBroken makes later ranges end at once
 * until PrepareFile clears it.
 */
#include "audio/tta/TTA_Splitter.h"

#include <algorithm>
#include <limits>

// The most derived class constructs the virtual bases, so they are all named here; the
// initialisers TTA_Writer has for its own virtual bases are not used.
TTA_Splitter::TTA_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      Audio_Splitter(readMode, readBufferSize, writeMode, writeBufferSize),
      TTA_Reader(readMode, readBufferSize),
      TTA_Writer(readMode, readBufferSize, writeMode, writeBufferSize) {}

TTA_Splitter::~TTA_Splitter() = default;

std::unique_ptr<Audio_Splitter> TTA_Splitter::Create(FileIOMode readMode, int readBufferSize, FileIOMode writeMode,
                                                     int writeBufferSize) {
  return std::make_unique<TTA_Splitter>(readMode, readBufferSize, writeMode, writeBufferSize);
}

void TTA_Splitter::Split(const CUE_Sheet& sheet, bool addGaps) { SplitByRanges(sheet, addGaps); }

// Equal BlockPos and BlockLength mean that nothing is left in the block, so the next copy decodes
// a frame, counted from sample 0.
void TTA_Splitter::ClearBlock() {
  BlockStart = BlockEnd = BlockLength = BlockPos = 0;
  BlockSamples = nullptr;
  BlockDamaged = false;
  BlockBytes = 0;
}

SplitStatus TTA_Splitter::PrepareFile() {
  ClearBlock();
  StreamBroken = false;
  return Decoder ? SplitStatus::Ok : SplitStatus::FileDamaged;
}

int64_t TTA_Splitter::GetSampleTotal() { return DataLength; }

bool TTA_Splitter::StartTrack(const std::u16string& path) { return OpenOutput(path, &TrackTags); }

SplitStatus TTA_Splitter::FinishTrack() {
  try {
    // A track that received no range has no encoder yet; CloseOutput would fail on it, so it gets
    // a stream of zero samples.
    if (!Encoder) BeginStream(0);
  } catch (const TTALib::TTAException&) {
    return SplitStatus::OutputFailed;
  }
  return CloseOutput() ? SplitStatus::Ok : SplitStatus::OutputFailed;
}

void TTA_Splitter::AbandonTrack() { ResetOutput(); }

SplitStatus TTA_Splitter::CopyRange(int64_t first, int64_t end) {
  if (StreamBroken) {
    NoteEndsEarly(first);
    // The shortfall is noted rather than returned as a failure.
    return SplitStatus::Ok;
  }
  try {
    if (!Encoder) {
      // Only the first range's length is known here. Further ranges may add samples, and
      // CloseOutput settles the header for the real count.
      const int64_t declared = std::clamp<int64_t>(end - first, 0, std::numeric_limits<uint32_t>::max());
      BeginStream(static_cast<uint32_t>(declared));
    }
  } catch (const TTALib::TTAException&) {
    return SplitStatus::OutputFailed;
  }
  return CopyStretch(end - first, first);
}

// With frames of 46080 samples, s = 100000 lies in frame 2, so the block is set empty at 92160 and
// the next decode fills it. If no jump is possible the block fields stay as they are.
void TTA_Splitter::JumpTo(int64_t s) {
  if (!Decoder || !Decoder->SeekTableSound()) return;
  const int64_t length = Decoder->Header().FrameLength();
  const int64_t frame = s / length;
  if (!Decoder->SeekFrame(static_cast<uint32_t>(frame))) return;
  BlockStart = BlockEnd = frame * length;
  BlockLength = BlockPos = 0;
}

SplitStatus TTA_Splitter::CopyStretch(int64_t count, int64_t start) {
  if (!Decoder) return SplitStatus::InputDamaged;
  const int64_t width = Decoder->Streams();
  int64_t n = count;
  int64_t s = start;
  // Frames wholly before the stretch need not be decoded; one behind it must be again.
  if (s < BlockStart || (BlockPos >= BlockLength && s < BlockEnd) || s >= BlockEnd + Decoder->Header().FrameLength()) {
    // A sample in the very next frame needs no jump, since decoding on reaches it. A block already
    // used up must be decoded again if s lies inside it.
    JumpTo(s);
  }
  try {
    while (n > 0) {
      if (BlockPos >= BlockLength) {
        if (StopRequested()) return SplitStatus::Stopped;
        BlockPos = 0;
        // DecodeFrame does not return whether the frame was damaged, so the decoder's count is
        // compared before and after.
        const uint32_t damagedBefore = Decoder->DamagedFrames();
        BlockLength = DecodeFrame(BlockSamples);
        if (BlockLength == 0) break;
        BlockDamaged = Decoder->DamagedFrames() != damagedBefore;
        // NoteDamage gets these bytes only with a piece that begins at the frame's first sample,
        // so a frame shared by two tracks is not counted twice.
        BlockBytes = Decoder->LastFrameBytes();
        BlockStart = BlockEnd;
        BlockEnd += BlockLength;
        StepProgress(false);
      }
      if (s >= BlockEnd) {
        BlockPos = BlockLength;
        continue;
      }
      // The sample lies behind the block and JumpTo could not go back to it.
      if (s < BlockStart) return SplitStatus::InputDamaged;
      BlockPos = s - BlockStart;
      const int64_t l = std::min(BlockLength - BlockPos, n);
      // A damaged frame gives silence of its length, so that later audio keeps its place.
      if (BlockDamaged) NoteDamage(s, s + l, 1, u"frame", BlockPos == 0 ? BlockBytes : 0);
      // Values are interleaved, width of them per sample, hence the factor on BlockPos.
      Write(BlockSamples + width * BlockPos, static_cast<uint32_t>(l));
      BlockPos += l;
      n -= l;
      s += l;
    }
  } catch (const TTALib::TTAException& e) {
    // Errors of decoder and encoder both arrive here; only a failed write is the output's fault.
    if (e.Code == TTALib::TTAException::WriteFailed) return SplitStatus::OutputFailed;
    // Without a sound seek table nothing after the damage can be found: the audio ends.
    StreamBroken = true;
  }
  // The stream was cut off (or broke off) before the length its header gives.
  if (n > 0) NoteEndsEarly(s);
  return SplitStatus::Ok;
}

// The new cutter shares no block or decoder state with this one; both its buffers take the class's
// BufferSize.
std::unique_ptr<Audio_Splitter> TTA_Splitter::NewTrackCutter() {
  return std::make_unique<TTA_Splitter>(InputMode, BufferSize, OutputMode, BufferSize);
}
