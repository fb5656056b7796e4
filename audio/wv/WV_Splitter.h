#pragma once
// Cuts a WavPack file along a cue sheet by decoding each track's stretch and encoding it
// again with the source's configuration. A block that fails its check decodes as silence
// of its length and its track is reported damaged; a stream cut off ends its track there.
#include <cstdint>
#include <memory>
#include <string>

#include "audio/Audio_Splitter.h"
#include "audio/wv/WV_Writer.h"

class WV_Splitter : public virtual Audio_Splitter, public virtual WV_Writer {
public:
  static constexpr int BufferSize = 131072;

  WV_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~WV_Splitter() override;

  static std::unique_ptr<Audio_Splitter> Create(FileIOMode readMode, int readBufferSize, FileIOMode writeMode,
                                                int writeBufferSize);

  void Split(const CUE_Sheet& sheet, bool addGaps) override;

protected:
  bool StartTrack(const std::u16string& path) override;
  SplitStatus FinishTrack() override;
  void AbandonTrack() override;
  // A hybrid source with its correction file beside it: the file is decoded lossy.
  bool DecodesLossy() override { return CorrectionBeside; }
  int64_t GetSampleTotal() override;
  SplitStatus CopyRange(int64_t first, int64_t end) override;
  bool CutsTracksApart() const override { return true; }
  std::unique_ptr<Audio_Splitter> NewTrackCutter() override;
};
