#include "audio/ogg/OGG_Splitter.h"

#include <utility>

namespace {

// A gap beyond this many samples (about six hours at 48 kHz) is taken as a broken granule
// position rather than lost audio.
constexpr int64_t MaxCountedLoss = int64_t{1} << 30;

}  // namespace

OGG_Splitter::OGG_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      Audio_Splitter(readMode, readBufferSize, writeMode, writeBufferSize),
      OGG_Reader(readMode, readBufferSize),
      OGG_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      ReadBufferSize(readBufferSize),
      WriteBufferSize(writeBufferSize) {}

OGG_Splitter::~OGG_Splitter() = default;

std::unique_ptr<Audio_Splitter> OGG_Splitter::Create(FileIOMode readMode, int readBufferSize, FileIOMode writeMode,
                                                     int writeBufferSize) {
  return std::make_unique<OGG_Splitter>(readMode, readBufferSize, writeMode, writeBufferSize);
}

void OGG_Splitter::Split(const CUE_Sheet& sheet, bool addGaps) { SplitByUnits(sheet, addGaps); }

SplitStatus OGG_Splitter::PrepareFile() {
  // Open left the reader at the first audio packet.
  Unit = OggPacket{};
  UnitIsHole = false;
  UnitTrim = UnitLost = 0;
  Walk = OggUnitWalk{};
  UnitStartsLink = false;
  Ahead.clear();
  HoleMark.reset();
  AheadTaken = 0;
  FileSerial = SourceSerial();
  return SplitStatus::Ok;
}

Audio_Splitter::UnitStatus OGG_Splitter::ReadUnit(int64_t& samples) {
  samples = 0;
  UnitTrim = UnitLost = 0;
  UnitIsHole = false;
  if (!Ahead.empty()) {
    // A packet read past a hole, with what the hole held counted into the first one.
    Taken = std::move(Ahead.front());
    Ahead.pop_front();
    ++AheadTaken;
    Unit = Taken.Packet.View();
    samples = Taken.Samples;
    UnitLost = Taken.Lost;
  } else {
    if (Walk.SourceEnded) return UnitStatus::End;
    if (Walk.CutAfterAhead) return UnitStatus::Damaged;
    const OggCountedPacket* counted = nullptr;
    const WalkStep step = NextWalkPacket(counted);
    if (step == WalkStep::Failed) return UnitStatus::Damaged;
    if (step == WalkStep::Counted) return CountedUnit(*counted, samples);
    bool hole = false;
    if (!NextPacket(Unit, &hole)) return UnitStatus::Damaged;  // cut off before its end
    if (hole) {
      UnitIsHole = true;
      HoleMark = MarkAt(GapPoint());
      AheadTaken = 0;
      ReadPastHole();
      return UnitStatus::Unit;
    }
    samples = PacketSamples(Unit);
    // A page's granule position says where its last packet ends; the first one tells where
    // the stream's count begins.
    if (!Walk.GranuleBase && Unit.GranulePos >= 0 && !Unit.EndOfStream)
      Walk.GranuleBase = Unit.GranulePos - (Walk.SourceSamples + samples);
  }
  UnitStartsLink = Walk.LinkBegins;
  Walk.LinkBegins = false;
  Walk.SourceSamples += samples;
  if (Unit.EndOfStream) {
    // The last granule position tells how much of the last packet's decode is played; only
    // that counts, so that a next link's packets keep their places.
    UnitTrim = EndTrim(Unit, Walk.SourceSamples, samples);
    samples -= UnitTrim;
    // The packet's bytes stay valid until the next read, which NextLink's header reads are.
    UnitCopy = OggPacketCopy::Of(Unit);
    Unit = UnitCopy.View();
    if (NextLink()) {
      // The next link of a chained file: its samples and granule positions count anew.
      Walk.SourceSamples = 0;
      Walk.GranuleBase.reset();
      Walk.LinkBegins = true;
    } else {
      Walk.SourceEnded = true;
    }
  }
  return UnitStatus::Unit;
}

void OGG_Splitter::ReadPastHole() {
  // What the hole held shows only at the next granule position, which ends the last packet
  // of its page: the packets up to it are read ahead, so that the first of them can carry
  // the loss and later tracks keep their places.
  int64_t read = 0;
  for (;;) {
    OggPacket packet;
    bool hole = false;
    if (Ahead.size() >= MaxAheadPackets) return;
    if (!NextPacket(packet, &hole)) {
      Walk.CutAfterAhead = true;
      return;
    }
    if (hole) continue;  // one more lost page: the same granule position counts it too
    AheadPacket next{OggPacketCopy::Of(packet), PacketSamples(packet), 0};
    read += next.Samples;
    Ahead.push_back(std::move(next));
    if (packet.GranulePos < 0) {
      if (packet.EndOfStream) return;
      continue;
    }
    // The last page's granule position may fall short of its packets (the end is trimmed),
    // never beyond them. A crafted one can be far from the base: a difference that does
    // not fit is no loss we could count.
    if (!Walk.GranuleBase) {
      if (!packet.EndOfStream) Walk.GranuleBase = packet.GranulePos - (Walk.SourceSamples + read);
      return;
    }
    int64_t lost = 0;
    const bool fits =
        !__builtin_sub_overflow(packet.GranulePos - (Walk.SourceSamples + read), *Walk.GranuleBase, &lost);
    if (fits && lost > 0 && lost < MaxCountedLoss) {
      Ahead.front().Samples += lost;
      Ahead.front().Lost = lost;
    }
    return;
  }
}

SplitStatus OGG_Splitter::WriteUnit() {
  // What a hole in the stream held is lost; the track goes on with the packets after it.
  if (UnitIsHole) {
    NoteUnitDamage(0, {}, 0);
    return SplitStatus::Damaged;
  }
  if (UnitLost > 0) NoteUnitDamage(0, {}, 0, UnitLost);
  // An output that holds packets of the link before goes on as a new link too.
  if (UnitStartsLink && !ChainStream(TrackTags)) return SplitStatus::OutputFailed;
  return AddAudioPacket(Unit, UnitTrim) ? SplitStatus::Ok : SplitStatus::OutputFailed;
}

bool OGG_Splitter::StartTrack(const std::u16string& path) { return StartStream(path, TrackTags); }

SplitStatus OGG_Splitter::ContinueTrack() {
  return ChainStream(TrackTags) ? SplitStatus::Ok : SplitStatus::OutputFailed;
}

SplitStatus OGG_Splitter::FinishTrack() { return FinishStream() ? SplitStatus::Ok : SplitStatus::OutputFailed; }

void OGG_Splitter::AbandonTrack() { DropStream(); }
