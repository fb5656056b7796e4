#include "audio/ogg/OGG_Splitter.h"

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
      OGG_Writer(readMode, readBufferSize, writeMode, writeBufferSize) {}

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
  UnitTrim = 0;
  SourceSamples = 0;
  SourceEnded = false;
  LinkBegins = false;
  UnitStartsLink = false;
  GranuleBase.reset();
  Resyncing = false;
  return SplitStatus::Ok;
}

Audio_Splitter::UnitStatus OGG_Splitter::ReadUnit(int64_t& samples) {
  samples = 0;
  UnitTrim = 0;
  if (SourceEnded) return UnitStatus::End;
  bool hole = false;
  if (!NextPacket(Unit, &hole)) return UnitStatus::Damaged;  // cut off before its end
  UnitIsHole = hole;
  if (hole) {
    Resyncing = true;
    return UnitStatus::Unit;
  }
  UnitStartsLink = LinkBegins;
  LinkBegins = false;
  samples = PacketSamples(Unit);
  SourceSamples += samples;
  if (Unit.GranulePos >= 0 && !Unit.EndOfStream) {
    // A page's granule position says where its last packet ends. The first one tells where
    // the stream's count begins; after a hole, the next one tells what the hole held, and
    // that is counted here, so later tracks keep their places.
    if (!GranuleBase) {
      GranuleBase = Unit.GranulePos - SourceSamples;
    } else if (Resyncing) {
      // A crafted granule position can be far from the base: a difference that does not fit
      // is no loss we could count.
      int64_t lost = 0;
      const bool fits = !__builtin_sub_overflow(Unit.GranulePos - SourceSamples, *GranuleBase, &lost);
      if (fits && lost > 0 && lost < MaxCountedLoss) {
        samples += lost;
        SourceSamples += lost;
      }
    }
    Resyncing = false;
  }
  if (Unit.EndOfStream) {
    // The last granule position tells how much of the last packet's decode is played; only
    // that counts, so that a next link's packets keep their places.
    UnitTrim = EndTrim(Unit, SourceSamples, samples);
    samples -= UnitTrim;
    // The packet's bytes stay valid until the next read, which NextLink's header reads are.
    UnitCopy = OggPacketCopy::Of(Unit);
    Unit = UnitCopy.View();
    if (NextLink()) {
      // The next link of a chained file: its samples and granule positions count anew.
      SourceSamples = 0;
      GranuleBase.reset();
      LinkBegins = true;
    } else {
      SourceEnded = true;
    }
  }
  return UnitStatus::Unit;
}

SplitStatus OGG_Splitter::WriteUnit() {
  if (UnitIsHole) return SplitStatus::InputDamaged;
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
