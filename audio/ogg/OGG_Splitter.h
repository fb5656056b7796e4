#pragma once
// Cuts Ogg Vorbis files along a cue sheet by copying whole audio packets, nothing decoded:
// a packet belongs to the track whose stretch holds its first decoded sample. Each output
// is a logical stream of its own (see OGG_Writer). The first packet of an output only
// primes the decoder, so the output plays from that packet's end.
//
// A hole in the source (a lost or damaged page) is passed over and the walk reads on; the
// track it falls in is written with the packets after it and reported damaged. The
// samples the hole held are counted from the next granule position, so later tracks keep
// their places. A stream that ends without its end-of-stream packet (a cut-off file) ends
// the track that was still open after its last whole page. A chained file is cut along its
// links of the same stream (see OGG_Reader); a track across two links goes on as a new link
// of its own output.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "audio/Audio_Splitter.h"
#include "audio/ogg/OGG_UnitMark.h"
#include "audio/ogg/OGG_Writer.h"

class OGG_Splitter : public virtual Audio_Splitter, public virtual OGG_Writer {
public:
  static constexpr int BufferSize = OGG_Reader::BufferSize;

  OGG_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~OGG_Splitter() override;

  static std::unique_ptr<Audio_Splitter> Create(FileIOMode readMode, int readBufferSize, FileIOMode writeMode,
                                                int writeBufferSize);

  void Split(const CUE_Sheet& sheet, bool addGaps) override;

protected:
  SplitStatus PrepareFile() override;
  bool StartTrack(const std::u16string& path) override;
  SplitStatus FinishTrack() override;
  // A track that runs on into the next FILE goes on there as a new link of a chained
  // stream, so that each FILE's packets decode as in their own stream.
  SplitStatus ContinueTrack() override;
  bool FirstUnitOnlyPrimes() const override { return true; }
  void AbandonTrack() override;
  UnitStatus ReadUnit(int64_t& samples) override;
  SplitStatus WriteUnit() override;
  // Tracks cut apart: a cutter seeks to the page the mark's next packet begins on (see
  // OGG_UnitMark.h); chained links and other streams' pages are read on as this one does.
  bool CutsTracksApart() const override { return IsOpen; }
  Audio_UnitMark MarkUnits() override;
  bool ResumeUnits() override;
  // Where the reading stands, and going on from there.
  std::optional<OGG_UnitMark> TellUnits() const;
  bool SeekUnits(const OGG_UnitMark& at);
  // The walk for the marks counts the packets from the pages' segment tables, and has its
  // pages searched on threads of their own (half as many as the cutters, at most): it reads
  // and checks every page, and the cutters wait for it.
  void BeginUnitWalk() override;
  void EndUnitWalk() override;

private:
  // A mark at the reader's point, with this splitter's state now.
  OGG_UnitMark MarkAt(const OggReadPoint& point) const;
  std::optional<OGG_UnitMark> MarkedStart;  // a cutter's: where it goes on from
  // The unit of a packet the counted walk told (see OGG_Reader::NextWalkPacket): as a packet
  // of the stream's middle is read, without its bytes, since the walk writes none.
  UnitStatus CountedUnit(const OggCountedPacket& packet, int64_t& samples) {
    Unit = OggPacket{};
    samples = CountedSamples(packet);
    if (!Walk.GranuleBase && packet.GranulePos >= 0) Walk.GranuleBase = packet.GranulePos - (Walk.SourceSamples + samples);
    UnitStartsLink = Walk.LinkBegins;
    Walk.LinkBegins = false;
    Walk.SourceSamples += samples;
    return UnitStatus::Unit;
  }
  // Reads the packets after a hole up to the next granule position into Ahead.
  void ReadPastHole();

  struct AheadPacket {
    OggPacketCopy Packet;
    int64_t Samples = 0;
    int64_t Lost = 0;  // of those, what the hole before it held
  };
  // Packets read ahead at most; beyond them a loss is not counted.
  static constexpr size_t MaxAheadPackets = 4096;

  OggPacket Unit;             // the packet read last
  bool UnitIsHole = false;    // the unit handed out is a hole, not a packet
  int64_t UnitTrim = 0;       // samples the source cuts from the end of the unit
  int64_t UnitLost = 0;       // samples a hole before the unit held, counted into it
  OggUnitWalk Walk;           // what the reading of the FILE counts besides the reader
  bool UnitStartsLink = false;    // the unit handed out is the first of a chained file's next link
  OggPacketCopy UnitCopy;         // the bytes of a link's last packet, read past for the next link
  std::deque<AheadPacket> Ahead;  // packets read past a hole, still to be handed out
  AheadPacket Taken;              // the one handed out last (Unit views it)
  // The mark before the hole the packets in Ahead were read past, and how many of them were
  // handed out since.
  std::optional<OGG_UnitMark> HoleMark;
  int64_t AheadTaken = 0;
  uint32_t FileSerial = 0;  // of the open FILE's first link

  // As this splitter was made: the cutters it makes read and write the same way.
  const int ReadBufferSize;
  const int WriteBufferSize;
};
