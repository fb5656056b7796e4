#pragma once
// Cuts a FLAC file along a cue sheet without decoding: every frame whose first sample lies
// in a track is copied into that track's file with a new header (the output's own frame
// or sample number) and a new CRC-16; its subframes are copied byte for byte.
//
// A damaged frame is never copied under a new checksum: it is skipped, the walk picks up
// at the next valid header, and the track it belongs to is written with the frames found
// after it and reported damaged. Frames lost before a header found after skipped bytes
// are counted from the frame numbers, so later tracks keep their places. A file cut off
// inside a frame gives its track up to the last whole frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "audio/Audio_Splitter.h"
#include "audio/flac/FLAC_FrameHeader.h"
#include "audio/flac/FLAC_FrameStatus.h"
#include "audio/flac/FLAC_UnitMark.h"
#include "audio/flac/FLAC_Writer.h"

class FLAC_Splitter : public virtual Audio_Splitter, public virtual FLAC_Writer {
public:
  static constexpr int BufferSize = 131072;
  // Seek points reserved up front at most (about 1 MiB; an hour of 192-sample frames needs
  // a third of it).
  static constexpr uint64_t MaxReservedSeekPoints = 58254;

  FLAC_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~FLAC_Splitter() override;

  static std::unique_ptr<Audio_Splitter> Create(FileIOMode readMode, int readBufferSize, FileIOMode writeMode,
                                                int writeBufferSize);

  void Split(const CUE_Sheet& sheet, bool addGaps) override;

  // Gives the current frame the output's numbers, writes and counts it; the bytes written.
  int WriteFrame(FLAC_FrameHeader h);

protected:
  SplitStatus PrepareFile() override;
  bool StartTrack(const std::u16string& path) override;
  SplitStatus FinishTrack() override;
  void AbandonTrack() override;
  UnitStatus ReadUnit(int64_t& samples) override;
  SplitStatus WriteUnit() override;
  // Tracks cut apart: a cutter goes on at the mark's input position, or finds the frame the
  // mark still holds again (see FLAC_UnitMark.h).
  bool CutsTracksApart() const override { return IsOpen; }
  Audio_UnitMark MarkUnits() override;
  bool ResumeUnits() override;
  // Where the reading stands, and going on from there. None after the block sizes changed
  // the way outputs are made since the last mark: from there the tracks are cut one after
  // the other, as they are asked for.
  std::optional<FLAC_UnitMark> TellUnits() const;
  bool SeekUnits(const FLAC_UnitMark& at);

private:
  // The first sample of h by its number; -1 when the number says nothing.
  int64_t NumberOf(const FLAC_FrameHeader& h) const;
  // The same counted from the FILE's start; -1 when it cannot be.
  int64_t StartSample(const FLAC_FrameHeader& h) const;
  // Samples lost before the frame just found: the gap its number shows after skipped bytes
  // or after damage, 0 when skipped bytes cannot be accounted for, -1 when none were lost.
  int64_t LostBefore(bool skipped) const;
  // Seek points the track can need at most, when the source tells it; else 0.
  uint64_t ExpectedSeekPoints() const;
  // Reads the rest of the frame whose header was just found into Current, within the
  // frame sizes the stream declares.
  FLAC_FrameStatus CompleteCurrent();

  FLAC_FrameHeader Current;     // the frame read last
  bool CurrentDamaged = false;  // the unit handed out is damage, not a frame
  bool HasPending = false;      // Current is still to be handed out after a damage unit
  FLAC_UnitCounts Counts;
  int64_t DamageFrames = 0;     // what the damage unit handed out holds
  int64_t DamageBytes = 0;
  bool TrackHoldsFrame = false;  // a frame or damage unit began in the current track
  // Whether the headers had told a variable block size at the last mark (or when the FILE
  // was prepared): a track's output is made from what they tell when it is asked for, so
  // a mark after a change is not given.
  bool VariableAtMark = false;
  // As this splitter was made: the cutters it makes read and write the same way.
  const int ReadBufferSize;
  const int WriteBufferSize;
  std::optional<FLAC_UnitMark> MarkedStart;  // a cutter's: where it goes on from
};
