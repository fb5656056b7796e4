#pragma once
// Cuts WMA/ASF files along a cue sheet by copying whole data packets, nothing decoded.
// A packet belongs to the track that holds its audio's first sample.
//
// Damage is copied as it is: a track that holds damaged packets, or the end of a FILE cut
// short, is written as far as the source goes and reported as Damaged with what and where.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "audio/Audio_Splitter.h"
#include "audio/wma/WMA_UnitMark.h"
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
  // Any FILE's tracks can be cut apart: a mark is a packet count and the walk's times.
  bool CutsTracksApart() const override { return IsOpen; }
  Audio_UnitMark MarkUnits() override;
  bool ResumeUnits() override;
  // Where the walk stands, and going on from there.
  std::optional<WMA_UnitMark> TellUnits() const;
  bool SeekUnits(const WMA_UnitMark& at);

private:
  // As the splitter was made, for its track cutters.
  const int ReadBufferSize;
  const int WriteBufferSize;
  double FileTime = 0;  // milliseconds of this FILE's packets read so far
  // A stream whose decoder gives a superframe's frames one superframe late is placed by
  // those frames, not by the packets' presentation times; none for another stream.
  std::optional<WMA_FrameCoding> Coding;
  std::u16string AlbumArtist;  // the sheet's performer
  std::optional<WMA_UnitMark> MarkedStart;  // a cutter's: where it goes on from
};
