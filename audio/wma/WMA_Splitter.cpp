#include "audio/wma/WMA_Splitter.h"

#include <algorithm>
#include <cmath>

#include "baselib/cue/CUE_Sheet.h"
#include "platform/Format.h"

WMA_Splitter::WMA_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      Audio_Splitter(readMode, readBufferSize, writeMode, writeBufferSize),
      WMA_Reader(readMode, readBufferSize),
      WMA_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      ReadBufferSize(readBufferSize),
      WriteBufferSize(writeBufferSize) {}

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
  Coding = StreamFrameCoding();
  RebaseNextPacket();
  return SeekData() ? SplitStatus::Ok : SplitStatus::FileDamaged;
}

bool WMA_Splitter::StartTrack(const std::u16string& path) {
  return WMA_Writer::StartTrack(path, TrackTags, AlbumArtist);
}

Audio_Splitter::UnitStatus WMA_Splitter::ReadUnit(int64_t& samples) {
  samples = 0;
  // A FILE cut short ends after its last whole packet: its audio ends early there, and the
  // loop writes the track that holds the end up to there.
  if (!ReadPacket()) return DataTruncated() ? UnitStatus::Damaged : UnitStatus::End;
  const double rate = StreamSampleRate();
  if (Coding) {
    // A packet lasts the frames that its superframes give. Its place is where an output
    // that begins with it starts to play: each superframe's first frame belongs to the one
    // before, so the FILE's first packet holds one frame more than it gives.
    const int frames = SuperframeFramesIn(Packet(), static_cast<size_t>(PacketSize), AudioStream, *Coding);
    samples = std::max(frames, 0) * int64_t{Coding->FrameSamples};
    FileTime += static_cast<double>(samples) * 1000.0 / rate;
    return UnitStatus::Unit;
  }
  // Counted from the FILE's start, so that rounding never adds up.
  const double before = FileTime;
  FileTime += PacketDuration;
  samples = std::llround(FileTime * rate / 1000.0) - std::llround(before * rate / 1000.0);
  return UnitStatus::Unit;
}

SplitStatus WMA_Splitter::WriteUnit() {
  if (!WritePacket(Packet(), PacketSize, PacketDuration, PacketStart, PacketDamaged)) return SplitStatus::OutputFailed;
  // A damaged packet is copied as it is, and its track says so.
  if (PacketDamaged) NoteUnitDamage(1, u"packet", PacketSize);
  return SplitStatus::Ok;
}

SplitStatus WMA_Splitter::FinishTrack() {
  // A track that holds no packet's start, or that the end of a FILE cut short leaves
  // empty, has nothing to copy; a data object of no packets is no file. Its audio lies in
  // a packet that a track beside it holds.
  if (PacketsWritten == 0) {
    NoteTrackFailure(u"it lies inside one packet of its file, which the track before holds");
    return SplitStatus::InputDamaged;
  }
  return WMA_Writer::FinishTrack() ? SplitStatus::Ok : SplitStatus::OutputFailed;
}

void WMA_Splitter::AbandonTrack() {
  ResetOutput();
}

std::optional<WMA_UnitMark> WMA_Splitter::TellUnits() const {
  if (!IsOpen) return std::nullopt;
  return WMA_UnitMark{MarkPackets(), FileTime};
}

bool WMA_Splitter::SeekUnits(const WMA_UnitMark& at) {
  if (!ResumePackets(at.Packets)) return false;
  FileTime = at.FileTime;
  return true;
}

Audio_UnitMark WMA_Splitter::MarkUnits() {
  return MarkOf(TellUnits(), &WMA_Splitter::MarkedStart, [this] {
    auto cutter = std::make_unique<WMA_Splitter>(InputMode, ReadBufferSize, OutputMode, WriteBufferSize);
    // The cutter is given its track, not the sheet: the disc's performer comes along.
    cutter->AlbumArtist = AlbumArtist;
    return cutter;
  });
}

bool WMA_Splitter::ResumeUnits() { return MarkedStart && SeekUnits(*MarkedStart); }
