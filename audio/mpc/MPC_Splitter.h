#pragma once
// Cuts Musepack stream-version-7 files along a cue sheet by copying whole frames, nothing
// decoded. Each output is a new stream header, the track's frames packed anew (the first
// rewritten so that it decodes without the frames before it, the others bit for bit), the
// end field with the source's next frame completing the last one, an APE tag and an ID3v1
// tag as the track's tags ask. The frame that ends the source keeps the source's last-frame
// length and its own completing frame. A track in which no frame begins is not written: its
// audio is in the frame the track before holds. A stream that breaks off ends its track at the last whole frame, and a frame
// that does not read as one is copied as it stands; either makes its track damaged.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/Audio_Splitter.h"
#include "audio/mpc/MPC_FrameUnit.h"
#include "audio/mpc/MPC_UnitMark.h"
#include "audio/mpc/MPC_Writer.h"

class MPC_Splitter : public virtual Audio_Splitter, public virtual MPC_Writer {
public:
  MPC_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~MPC_Splitter() override;

  static std::unique_ptr<Audio_Splitter> Create(FileIOMode readMode, int readBufferSize, FileIOMode writeMode,
                                                int writeBufferSize);

  void Split(const CUE_Sheet& sheet, bool addGaps) override;

protected:
  SplitStatus PrepareFile() override;
  bool StartTrack(const std::u16string& path) override;
  SplitStatus FinishTrack() override;
  void AbandonTrack() override;
  UnitStatus ReadUnit(int64_t& samples) override;
  SplitStatus WriteUnit() override;
  // Tracks cut apart: see MPC_UnitMark.h.
  bool CutsTracksApart() const override { return IsOpen && HeaderRead; }
  Audio_UnitMark MarkUnits() override;
  bool ResumeUnits() override;
  // Where the reading stands, and going on from there.
  std::optional<MPC_UnitMark> TellUnits();
  bool SeekUnits(const MPC_UnitMark& at);
  // The current track's damaged frames in words, as FinishTrack notes them; empty when none.
  std::u16string DamageText() const;

private:
  enum class Fetched { Frame, End, Broken };
  // The source's next counted frame into Ahead, with the decoder state around it.
  Fetched Fetch();
  void NoteBreak();
  // Reads on from a frame (the bit where its length field begins, the counted frames before
  // it) as a splitter that read every frame before it, the decoder state before it given;
  // that frame is then in hand.
  bool ReadOnFrom(int64_t frameAt, int64_t framesBefore, const MPC_ScaleState& before);

  // Bits of a frame read, in place.
  MPC_BitSpan BitsOf(const MPC_FrameUnit& unit) const { return StreamBits(unit.At, unit.Length); }

  // Three, so that the frame before the one in hand, whose After is its Before, stays too.
  MPC_FrameUnit Units[3];
  MPC_FrameUnit* Hand = &Units[0];   // the frame last read by the loop
  MPC_FrameUnit* Ahead = &Units[1];  // the frame after it, when read already
  MPC_FrameUnit* Spare = &Units[2];
  bool HasHand = false;
  bool HasAhead = false;
  // The source decoder's state after the last frame read: a clean one at the stream's
  // start, then the After of that frame's unit.
  const MPC_ScaleState Clean;
  const MPC_ScaleState* SourceState = &Clean;
  bool Broken = false;          // the FILE's stream broke off before its end
  bool LastEndsStream = false;  // the output's last frame ends the source's stream
  // Which FILE the reader stands in, counted up as each is prepared, and the one the
  // output's last frame came from: only that FILE's next frame completes it.
  int64_t FileSerial = 0;
  int64_t LastFileSerial = -1;
  // Where the track's stream broke off, in seconds of the track; negative when it did not.
  double BrokenAt = -1;
  // The track's damaged frames: how many, their bytes, and where they lie in the track
  // (frames written before the first and up to the end of the last).
  int64_t DamagedFrames = 0;
  int64_t DamagedBits = 0;
  int64_t DamageFirst = 0;
  int64_t DamageEnd = 0;
  void ForgetDamage();
  // As this splitter was made: the cutters it makes read and write the same way.
  const int ReadBufferSize;
  const int WriteBufferSize;
  std::optional<MPC_UnitMark> MarkedStart;  // a cutter's: where it goes on from
};
