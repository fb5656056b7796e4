#pragma once
// Cuts an APE file along a cue sheet: each track's blocks are decoded by the codec library
// and encoded again, at the source's compression level, into a file the library writes
// itself; the track's APE tag is appended after the library has finished the file.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "audio/Audio_Splitter.h"
#include "audio/ape/APE_Writer.h"

class APE_Splitter : public virtual Audio_Splitter, public virtual APE_Writer {
public:
  static constexpr int BufferSize = 131072;
  static constexpr int WaveFormatBytes = 4096;

  APE_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~APE_Splitter() override;

  static std::unique_ptr<Audio_Splitter> Create(FileIOMode readMode, int readBufferSize, FileIOMode writeMode,
                                                int writeBufferSize);

  void Split(const CUE_Sheet& sheet, bool addGaps) override;

  APE_Tags OutputTags;
  bool WriteTags = false;
  APE_COMPRESS_HANDLE Encoder = nullptr;
  std::array<uint8_t, WaveFormatBytes> WaveFormat{};
  int ChunkBlocks = 0;

protected:
  SplitStatus PrepareFile() override;
  bool StartTrack(const std::u16string& path) override;
  SplitStatus FinishTrack() override;
  void AbandonTrack() override;
  int64_t GetSampleTotal() override;
  SplitStatus CopyRange(int64_t first, int64_t end) override;
  bool CutsTracksApart() const override { return true; }
  std::unique_ptr<Audio_Splitter> NewTrackCutter() override;

private:
  // Stops the encoder of an output that will not be completed and frees it.
  void KillEncoder();
  // Gives the encoder blocks of silence in place of a damaged frame's.
  bool AddSilence(int64_t blocks);
  // The file's audio ends at `block`: the current track ends there, the later ones are not cut.
  void NoteAudioEnd(int64_t block);

  std::u16string TrackPath;  // the file the library writes for the current track
  // The end of the audio where the file ends before its header says; the header's total
  // until then.
  int64_t AudioEnd = -1;
};
