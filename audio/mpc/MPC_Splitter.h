#pragma once
// Cuts Musepack stream-version-7 files along a cue sheet by copying whole frames bit for
// bit, nothing decoded. Each output is a new stream header, the track's frames packed anew,
// the end field with the frame that completes the last one where the decoder needs it, an
// APE tag and an ID3v1 tag as the track's tags ask. The frame that ends the source keeps
// the source's last-frame length and its own completing frame.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/Audio_Splitter.h"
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

private:
  std::vector<uint32_t> FrameBits;
  int FrameLength = 0;
  // Set when the frame in hand is the source's last counted frame.
  bool EndsStream = false;
  std::vector<uint32_t> ExtraBits;
  int ExtraLength = 0;
};
