#include "audio/mp3/MP3_Splitter.h"

#include <algorithm>
#include <cstring>

#include "audio/mp3/MP3FrameHeader.h"
#include "baselib/files/ReadAt.h"

MP3_Splitter::MP3_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      Audio_Splitter(readMode, readBufferSize, writeMode, writeBufferSize),
      MP3_Reader(readMode, readBufferSize),
      MP3_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      ReadBufferSize(readBufferSize),
      WriteBufferSize(writeBufferSize) {}

MP3_Splitter::~MP3_Splitter() = default;

std::unique_ptr<Audio_Splitter> MP3_Splitter::Create(FileIOMode readMode, int readBufferSize, FileIOMode writeMode,
                                                     int writeBufferSize) {
  return std::make_unique<MP3_Splitter>(readMode, readBufferSize, writeMode, writeBufferSize);
}

void MP3_Splitter::Split(const CUE_Sheet& sheet, bool addGaps) { SplitByUnits(sheet, addGaps); }

SplitStatus MP3_Splitter::PrepareFile() {
  // Runs only between descriptor files, which the kernel may copy between; from a stream
  // file each run would be read twice.
  const bool descriptorOut = OutputMode == FileIO_Posix || OutputMode == FileIO_PosixBuffered;
  CopiesRuns = KernelCopiesFrom(*Input()) && descriptorOut;
  // Units are placed on the decoded timeline: the encoder's and decoder's delay comes first.
  LeadLeft = EncoderTag ? EncoderTag->Lead() : 0;
  // A Xing, Info or VBRI frame of the source is never copied.
  return SeekAudio() ? SplitStatus::Ok : SplitStatus::FileDamaged;
}

void MP3_Splitter::Close() {
  if (RunLength > 0 && RunStatus == SplitStatus::Ok) RunStatus = CopyRun();
  DropRun();
  MP3_Reader::Close();
}

bool MP3_Splitter::WantsXing() const {
  // An Info header marks a constant-bit-rate stream. A split opens its FILEs without
  // scanning them, so there the header alone decides.
  return (Scanned && IsVbr) || VbrKind == VbrXing || VbrKind == VbrVbri;
}

bool MP3_Splitter::StartTrack(const std::u16string& path) {
  const bool withID3v1 = TrackTags.WriteID3v1 != 0;
  const bool withID3v2 = TrackTags.WriteID3v2 != 0;
  if (withID3v1) TrackID3v1.FromAny(&TrackTags);
  if (withID3v2) TrackID3v2.FromAny(&TrackTags);
  FreeXingFrame(Xing);
  XingPosition = -1;
  XingDue = false;
  DelayTag.reset();
  FrameCounter = 0;
  StreamBytes = 0;
  DropRun();
  RunStatus = SplitStatus::Ok;

  CBinFileWriter* out = Output();
  if (!out || path.empty() || !out->Open(path, false)) return false;
  // A failed tag write shows when the output is closed.
  if (withID3v2) TrackID3v2.WritePrepared(out, nullptr);
  // A constant-bit-rate Layer III track gets the same frame tagged "Info", so that players
  // know its exact length too (decoders of the other layers know no such frame). It is
  // written before the first frame, once it is known whether that is the source's first.
  XingDue = WantsXing() || FirstFrame.Layer() == MP3FrameInfo::LayerIII;
  return true;
}

bool MP3_Splitter::PlaceXing() {
  XingDue = false;
  CBinFileWriter* out = Output();
  if (!out || !out->IsOpen) return false;
  // An output that begins with the source's first frame begins with the encoder's delay:
  // the source's extension tells gapless decoders to drop it, as they do in the source.
  const bool withDelay = EncoderTag && FrameCounter == 0 && UnitPosition == FirstFramePosition;
  Xing = BuildXingFrame(FirstFrame, true, true, true, withDelay, !WantsXing(), withDelay ? MP3EncoderTag::Size : 0);
  if (!Xing || Xing->Data.empty()) {
    FreeXingFrame(Xing);  // no memory, or no bit rate holds it: the track goes without one
    return true;
  }
  if (withDelay) DelayTag = EncoderTag;
  XingPosition = out->Tell();
  if (out->Write(Xing->Data.data(), Xing->Size) != Xing->Size) return false;
  FrameCounter = 1;
  StreamBytes = static_cast<uint64_t>(Xing->Size);
  return true;
}

MP3_Splitter::UnitStatus MP3_Splitter::ReadUnit(int64_t& samples) {
  samples = 0;
  UnitSize = 0;
  MP3FrameInfo frame;
  const int64_t expected = WalkPosition;
  if (!FindFrameFrom(expected, true, frame, UnitPosition))
    return CutFrameAt(expected) ? UnitStatus::Damaged : UnitStatus::End;
  // Bytes skipped to reach this frame are damage in the track the frame goes to.
  SkippedBytes = std::max<int64_t>(UnitPosition - expected, 0);
  if (frame.FrameSize > FrameBufferSize) return UnitStatus::Damaged;
  // The header is in hand and the frame lies inside the audio. Frames that go by runs are
  // copied from the source later; the others are taken from the walk's bytes now.
  if (!CopiesRuns) {
    const uint8_t* bytes = Walk.At(UnitPosition, frame.FrameSize);
    if (!bytes) return UnitStatus::Damaged;
    std::memcpy(FrameBuffer.data(), bytes, static_cast<size_t>(frame.FrameSize));
  }
  WalkPosition = UnitPosition + frame.FrameSize;
  UnitSize = frame.FrameSize;
  // The frames' samples before the decoded timeline's start give it none: such a frame
  // starts where that timeline does.
  const int64_t lead = std::min<int64_t>(LeadLeft, frame.SamplesPerFrame);
  LeadLeft -= lead;
  samples = frame.SamplesPerFrame - lead;
  return UnitStatus::Unit;
}

std::optional<MP3_UnitMark> MP3_Splitter::TellUnits() const {
  if (WalkPosition < 0 || !Input()) return std::nullopt;
  return MP3_UnitMark{WalkPosition, LeadLeft, Input()->Size};
}

bool MP3_Splitter::SeekUnits(const MP3_UnitMark& at) {
  if (!Input() || Input()->Size != at.FileBytes || at.WalkPosition < FirstFramePosition || at.WalkPosition > AudioEnd)
    return false;
  WalkPosition = at.WalkPosition;
  LeadLeft = at.LeadLeft;
  return true;
}

Audio_UnitMark MP3_Splitter::MarkUnits() {
  return MarkOf(TellUnits(), &MP3_Splitter::MarkedStart, [this] {
    return std::make_unique<MP3_Splitter>(InputMode, ReadBufferSize, OutputMode, WriteBufferSize);
  });
}

bool MP3_Splitter::ResumeUnits() { return MarkedStart && SeekUnits(*MarkedStart); }

bool MP3_Splitter::CutFrameAt(int64_t position) {
  // A frame header of the stream's kind whose frame runs past the audio's end: the file was
  // cut off inside that frame. Other bytes there are no frame (trailing junk).
  uint32_t header = 0;
  MP3FrameInfo info;
  return Input() && PeekHeader(position, header) && (header & 0xFFE00000u) == 0xFFE00000u &&
         DecodeFrameHeader(header, info) && info.SameKind(FirstFrame) && info.FrameSize > AudioEnd - position;
}

SplitStatus MP3_Splitter::WriteUnit() {
  CBinFileWriter* out = Output();
  if (!out || !out->IsOpen || UnitSize <= 0) return SplitStatus::OutputFailed;
  if (XingDue && !PlaceXing()) return SplitStatus::OutputFailed;
  if (Xing && StreamBytes + static_cast<uint64_t>(UnitSize) > XingByteLimit) return SplitStatus::TooLarge;
  if (CopiesRuns) {
    const SplitStatus added = AddToRun();
    if (added != SplitStatus::Ok) return added;
  } else if (out->Write(FrameBuffer.data(), UnitSize) != UnitSize) {
    return SplitStatus::OutputFailed;
  }
  if (SkippedBytes > 0) NoteUnitDamage(0, {}, SkippedBytes);
  ++FrameCounter;
  StreamBytes += static_cast<uint64_t>(UnitSize);
  return SplitStatus::Ok;
}

SplitStatus MP3_Splitter::AddToRun() {
  if (RunStatus != SplitStatus::Ok) return RunStatus;
  if (RunLength > 0 && RunStart + RunLength != UnitPosition) {
    const SplitStatus copied = CopyRun();
    if (copied != SplitStatus::Ok) return copied;
  }
  if (RunLength == 0) RunStart = UnitPosition;
  RunLength += UnitSize;
  return RunLength >= CopyRunSize ? CopyRun() : SplitStatus::Ok;
}

SplitStatus MP3_Splitter::CopyRun() {
  CBinFileReader* in = Input();
  CBinFileWriter* out = Output();
  const int64_t length = RunLength;
  RunLength = 0;
  if (!in || !out || !out->IsOpen) return SplitStatus::OutputFailed;
  // The walk keeps its own place, so the input's position is free for the copy.
  if (!in->Seek(RunStart, 0)) return SplitStatus::InputDamaged;
  const int64_t moved = out->CopyFrom(*in, length);
  // Short: the source changed since its frames were found, or the output could not take them.
  if (moved < length) return in->Tell() >= in->GetSize() ? SplitStatus::InputDamaged : SplitStatus::OutputFailed;
  return SplitStatus::Ok;
}

void MP3_Splitter::DropRun() {
  RunStart = 0;
  RunLength = 0;
}

SplitStatus MP3_Splitter::ContinueTrack() { return RunStatus; }

SplitStatus MP3_Splitter::FinishTrack() {
  CBinFileWriter* out = Output();
  if (!out || !out->IsOpen) return SplitStatus::OutputFailed;
  if (RunStatus != SplitStatus::Ok) return RunStatus;
  if (RunLength > 0) {
    const SplitStatus copied = CopyRun();
    if (copied != SplitStatus::Ok) return copied;
  }
  if (XingDue && !PlaceXing()) return SplitStatus::OutputFailed;
  if (TrackTags.WriteID3v1 != 0) TrackID3v1.WritePrepared(out, nullptr);
  if (Xing) {
    // Decoders and validators read the count of audio frames after the Xing frame and the
    // bytes of the MPEG stream, the Xing frame included and the tags left out.
    FillXingFrame(*Xing, static_cast<uint32_t>(FrameCounter - 1), static_cast<uint32_t>(StreamBytes), 0);
    if (DelayTag)
      PutEncoderTag(Xing->Data, static_cast<size_t>(Xing->WriteOffset), *DelayTag, static_cast<uint32_t>(StreamBytes));
    const int64_t end = out->Tell();
    const bool written =
        out->Seek(XingPosition, 0) && out->Write(Xing->Data.data(), Xing->Size) == Xing->Size && out->Seek(end, 0);
    FreeXingFrame(Xing);
    if (!written) return SplitStatus::OutputFailed;
  }
  return SplitStatus::Ok;
}

void MP3_Splitter::AbandonTrack() {
  DropRun();
  RunStatus = SplitStatus::Ok;
  FreeXingFrame(Xing);
  XingPosition = -1;
  XingDue = false;
  DelayTag.reset();
  FrameCounter = 0;
  StreamBytes = 0;
}
