#pragma once
// Cuts a WAVE file along a cue sheet by copying whole sample frames of its data chunk into
// new RIFF/WAVE files whose format chunk is copied from the source; nothing is decoded.
//
// Output layout: "RIFF", size, "WAVE"; "fmt ", F, the first F bytes of the source's fmt
// body (F = min(source size, 40)); "fact", 4, the samples written (only when the source
// has a fact chunk); "data", B, the B copied bytes, and a pad byte when B is odd.
//
// A data chunk cut off with its file gives the track that holds the cut up to the last
// whole sample frame, with headers that count what it holds.
//
// The tracks of a FILE are copied on several threads at once, each by a splitter of its
// own: the copy runs in the kernel, and one thread alone cannot keep the page cache and
// the file system busy.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "audio/Audio_Splitter.h"
#include "audio/wave/WAVE_Writer.h"

class WAVE_Splitter : public virtual Audio_Splitter, public virtual WAVE_Writer {
public:
  static constexpr int BufferSize = 262144;
  // The RIFF size field is 32-bit.
  static constexpr uint64_t RiffSizeLimit = 0xFFFFFFFFu;

  WAVE_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize);
  ~WAVE_Splitter() override;

  static std::unique_ptr<Audio_Splitter> Create(FileIOMode readMode, int readBufferSize, FileIOMode writeMode,
                                                int writeBufferSize);

  void Split(const CUE_Sheet& sheet, bool addGaps) override;

  // Copies length bytes from offset of the input to the output, in runs of the copy buffer.
  SplitStatus CopyStretch(int64_t offset, int64_t length, int64_t samples);

  std::array<uint8_t, 12> RiffHeader{};
  std::array<uint8_t, 8 + WAVE_Reader::FormatBodyCapacity> FormatChunk{};
  std::array<uint8_t, 12> FactChunk{};
  std::array<uint8_t, 8> DataHeader{};
  bool HasFact = false;
  uint64_t SamplesWritten = 0;
  uint64_t BytesWritten = 0;

protected:
  SplitStatus PrepareFile() override;
  bool StartTrack(const std::u16string& path) override;
  SplitStatus FinishTrack() override;
  int64_t GetSampleTotal() override;
  SplitStatus CopyRange(int64_t first, int64_t end) override;
  bool CutsTracksApart() const override { return true; }
  std::unique_ptr<Audio_Splitter> NewTrackCutter() override;

private:
  // Bytes before the data: RIFF header, fmt chunk with its pad byte, fact chunk, data header.
  uint64_t HeaderBytes() const;
  bool WriteHeaders();

  // As this splitter was made: the cutters it makes read and write the same way.
  const int ReadBufferSize;
  const int WriteBufferSize;
};
