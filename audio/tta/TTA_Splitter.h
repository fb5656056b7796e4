#pragma once
// Cuts a TTA file along a cue sheet by decoding it frame by frame and encoding each
// track's samples again with the source's parameters, sample-exactly.
//
// Frames are decoded in order; with a sound seek table the decoder jumps straight to the
// frame that holds a stretch's first sample. A damaged frame plays as silence when the
// seek table is sound, and its track is reported damaged; a stream that cannot be decoded
// on, or that was cut off, ends its track there and the FILE's audio with it.
#include <cstdint>
#include <memory>
#include <string>

#include "audio/Audio_Splitter.h"
#include "audio/tta/TTA_Writer.h"

class TTA_Splitter : public virtual Audio_Splitter, public virtual TTA_Writer {
public:
  static constexpr int BufferSize = 131072;

  TTA_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~TTA_Splitter() override;

  static std::unique_ptr<Audio_Splitter> Create(FileIOMode readMode, int readBufferSize, FileIOMode writeMode,
                                                int writeBufferSize);

  void Split(const CUE_Sheet& sheet, bool addGaps) override;

  // Copies `count` samples from sample `start` of the open FILE to the output.
  SplitStatus CopyStretch(int64_t count, int64_t start);
  void ClearBlock();

  int64_t BlockStart = 0;  // sample indexes of the frame last decoded within the FILE
  int64_t BlockEnd = 0;
  int64_t BlockLength = 0;
  int64_t BlockPos = 0;
  const int32_t* BlockSamples = nullptr;
  bool BlockDamaged = false;  // the frame last decoded played as silence
  int64_t BlockBytes = 0;     // its bytes in the source

protected:
  SplitStatus PrepareFile() override;
  bool StartTrack(const std::u16string& path) override;
  SplitStatus FinishTrack() override;
  void AbandonTrack() override;
  int64_t GetSampleTotal() override;
  SplitStatus CopyRange(int64_t first, int64_t end) override;
  // Without a sound seek table a track's start is found only by decoding all before it.
  bool CutsTracksApart() const override { return Decoder && Decoder->SeekTableSound(); }
  std::unique_ptr<Audio_Splitter> NewTrackCutter() override;

private:
  // Places the block state before the frame that holds sample s, when the table allows.
  void JumpTo(int64_t s);

  bool StreamBroken = false;  // the FILE's stream could not be decoded on
};
