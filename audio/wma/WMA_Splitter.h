#pragma once
// Cuts WMA/ASF files along a cue sheet by copying whole data packets, nothing decoded.
// A packet belongs to the track in which it is sent; its time runs to the next packet's.
#include <cstdint>
#include <memory>
#include <string>

#include "audio/Audio_Splitter.h"
#include "audio/wma/WMA_Writer.h"

class WMA_Splitter : public virtual Audio_Splitter, public virtual WMA_Writer {
public:
  WMA_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~WMA_Splitter() override;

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
  double FileTime = 0;  // milliseconds of this FILE's packets read so far
  std::u16string AlbumArtist;  // the sheet's performer
};
