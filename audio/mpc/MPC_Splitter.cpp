#include "audio/mpc/MPC_Splitter.h"

#include <cstdint>
#include <memory>

#include "audio/mpc/MPC_UnitMark.h"
#include "platform/Format.h"

MPC_Splitter::MPC_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      Audio_Splitter(readMode, readBufferSize, writeMode, writeBufferSize),
      MPC_Reader(readMode, readBufferSize),
      MPC_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      ReadBufferSize(readBufferSize),
      WriteBufferSize(writeBufferSize) {}

MPC_Splitter::~MPC_Splitter() = default;

std::unique_ptr<Audio_Splitter> MPC_Splitter::Create(FileIOMode readMode, int readBufferSize, FileIOMode writeMode,
                                                     int writeBufferSize) {
  return std::make_unique<MPC_Splitter>(readMode, readBufferSize, writeMode, writeBufferSize);
}

void MPC_Splitter::Split(const CUE_Sheet& sheet, bool addGaps) { SplitByUnits(sheet, addGaps); }

SplitStatus MPC_Splitter::PrepareFile() {
  HasHand = HasAhead = Broken = false;
  ++FileSerial;
  SourceState = &Clean;
  return SeekAudio() ? SplitStatus::Ok : SplitStatus::FileDamaged;
}

bool MPC_Splitter::StartTrack(const std::u16string& path) {
  LastEndsStream = false;
  ForgetDamage();
  return MPC_Writer::StartTrack(path, TrackTags);
}

MPC_Splitter::Fetched MPC_Splitter::Fetch() {
  if (Broken) return Fetched::Broken;
  if (!HeaderRead || FramesRead >= Header.FrameCount) return Fetched::End;
  MPC_FrameUnit& unit = *Ahead;
  unit.EndsStream = false;
  unit.ExtraLength = 0;
  // The frame in hand stays where it was read: a track may still take it.
  HoldFrom(HasHand ? Hand->At : INT64_MAX);
  if (TakeFrame(unit.At, unit.Length) != FrameStatus::Frame) {
    unit.Length = 0;
    Broken = true;
    return Fetched::Broken;
  }
  if (!HasHand) HoldFrom(unit.At);
  unit.Before = SourceState;
  unit.After = *SourceState;
  unit.Damaged = !mpcframe::Follow(BitsOf(unit), Header.MaxBand, Header.MidSide, unit.After);
  if (unit.Damaged) {
    // Copied as it is; what the decoder carries on from it is not known.
    unit.After = *SourceState;
    unit.After.Forget();
  }
  SourceState = &unit.After;
  if (FramesRead == Header.FrameCount) {
    int64_t extraAt = 0;
    const FrameStatus end = TakeFrame(extraAt, unit.ExtraLength);
    if (end == FrameStatus::Failed) {
      // The frame is whole, the stream's end is not.
      unit.ExtraLength = 0;
      Broken = true;
      return Fetched::Frame;
    }
    if (end != FrameStatus::Extra) unit.ExtraLength = 0;
    unit.Extra.resize(static_cast<size_t>(unit.ExtraLength + 31) / 32);
    StreamBits(extraAt, unit.ExtraLength).ToChunks(unit.Extra.data());
    unit.EndsStream = true;
    unit.EndSamples = EndSamples;
  }
  HasAhead = true;
  return Fetched::Frame;
}

void MPC_Splitter::NoteBreak() {
  if (HasTrackHeader && BrokenAt < 0) {
    BrokenAt = static_cast<double>(FramesWritten) * FrameSamples / Header.SampleRate();
    // The audio ends after the FILE's last whole frame.
    NoteEndsEarly(static_cast<int64_t>(FramesRead) * FrameSamples);
  }
}

MPC_Splitter::UnitStatus MPC_Splitter::ReadUnit(int64_t& samples) {
  samples = 0;
  if (!HasAhead) {
    const Fetched fetched = Fetch();
    if (fetched == Fetched::Broken) NoteBreak();
    if (fetched != Fetched::Frame) return UnitStatus::End;
  }
  MPC_FrameUnit* const done = Hand;
  Hand = Ahead;
  Ahead = Spare;
  Spare = done;
  HasAhead = false;
  HasHand = true;
  samples = FrameSamples;
  return UnitStatus::Unit;
}

std::optional<MPC_UnitMark> MPC_Splitter::TellUnits() {
  if (!IsOpen || !HeaderRead) return std::nullopt;
  MPC_UnitMark at;
  at.AudioStart = AudioStart;
  at.AudioEnd = AudioEnd;
  at.FrameCount = Header.FrameCount;
  if (HasHand) {
    at.FrameAt = Hand->At - MinFrameBits;
    // A frame read ahead was counted too.
    at.FramesBefore = FramesRead - (HasAhead ? 2 : 1);
    at.Length = Hand->Length;
    at.Before = *Hand->Before;
  }
  return at;
}

bool MPC_Splitter::SeekUnits(const MPC_UnitMark& at) {
  if (!IsOpen || !HeaderRead || at.AudioStart != AudioStart || at.AudioEnd != AudioEnd ||
      at.FrameCount != Header.FrameCount)
    return false;
  HasHand = HasAhead = Broken = false;
  SourceState = &Clean;
  if (at.FrameAt < 0) return SeekAudio();
  if (at.FramesBefore >= Header.FrameCount) return false;
  // The marked frame is read again as ReadUnit read it.
  return ReadOnFrom(at.FrameAt, at.FramesBefore, at.Before) && Hand->At == at.FrameAt + MinFrameBits &&
         Hand->Length == at.Length;
}

Audio_UnitMark MPC_Splitter::MarkUnits() {
  return MarkOf(TellUnits(), &MPC_Splitter::MarkedStart, [this] {
    return std::make_unique<MPC_Splitter>(InputMode, ReadBufferSize, OutputMode, WriteBufferSize);
  });
}

bool MPC_Splitter::ResumeUnits() { return MarkedStart && SeekUnits(*MarkedStart); }

bool MPC_Splitter::ReadOnFrom(int64_t frameAt, int64_t framesBefore, const MPC_ScaleState& before) {
  if (!SeekBits(frameAt, framesBefore)) return false;
  // The state before the frame, kept in the slot that becomes the one before the frame in
  // hand.
  Hand->After = before;
  SourceState = &Hand->After;
  // Up to the frame itself, which is then in hand.
  int64_t samples = 0;
  while (FramesRead <= framesBefore) {
    if (ReadUnit(samples) != UnitStatus::Unit) return false;
  }
  return HasHand && FramesRead == framesBefore + 1;
}

SplitStatus MPC_Splitter::WriteUnit() {
  LastEndsStream = Hand->EndsStream;
  LastFileSerial = FileSerial;
  if (Hand->Damaged && HasTrackHeader) {
    if (DamagedFrames++ == 0) DamageFirst = FramesWritten;
    DamagedBits += Hand->Length + MinFrameBits;
    DamageEnd = FramesWritten + 1;
  }
  return WriteFrame(*Hand, BitsOf(*Hand));
}

std::u16string MPC_Splitter::DamageText() const {
  std::u16string text;
  const double rate = Header.SampleRate() > 0 ? Header.SampleRate() : 44100.0;
  const auto seconds = [rate](int64_t frames) { return static_cast<double>(frames) * FrameSamples / rate; };
  if (DamagedFrames > 0) {
    text = Format(u"%d %s (%d bytes) damaged at %.2f-%.2f s", DamagedFrames, DamagedFrames == 1 ? u"frame" : u"frames",
                  (DamagedBits + 7) / 8, seconds(DamageFirst), seconds(DamageEnd));
  }
  // Where the audio breaks off, the loop notes the early end itself.
  return text;
}

SplitStatus MPC_Splitter::FinishTrack() {
  if (HasTrackHeader && FramesWritten == 0) {
    // No frame begins in the track: its audio lies in the frame the track before took, which
    // a copy here would double. A track the stream broke off before holds nothing.
    if (BrokenAt < 0) NoteTrackFailure(u"it lies inside one frame of its file, which the track before holds");
    ResetWriter();
    return SplitStatus::InputDamaged;
  }
  if (HasTrackHeader && !LastEndsStream && LastFileSerial == FileSerial) {
    if (HasAhead || Fetch() == Fetched::Frame) SetClosingFrame(*Ahead, BitsOf(*Ahead));
  }
  const std::u16string damage = DamageText();
  const SplitStatus status = MPC_Writer::FinishTrack();
  ForgetDamage();
  if (status == SplitStatus::Ok && !damage.empty()) NoteDamageText(damage);
  return status;
}

void MPC_Splitter::ForgetDamage() {
  BrokenAt = -1;
  DamagedFrames = DamagedBits = DamageFirst = DamageEnd = 0;
}

void MPC_Splitter::AbandonTrack() {
  ForgetDamage();
  ResetWriter();
}
