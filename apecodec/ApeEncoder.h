#pragma once
// Writes an APE file of version 3.99: the descriptor, the header, the seek table, a 44-byte
// WAV header, the frames and the terminating data. Audio arrives in any pieces; each full
// frame is encoded and written at once behind room for the longest seek table the audio
// may need, and Finish writes the last frame, moves the frames up behind the table they
// really need and puts the headers, their sizes and the MD5 in front. A file
// that cannot be completed is removed, so no half-written file is left behind.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "apecodec/ApeFrameEncoder.h"

struct AVMD5;

namespace apecodec {

struct ApeEncoderFormat {
  int SampleRate = 0;
  int BitsPerSample = 0;
  int Channels = 0;
};

class ApeEncoder {
public:
  ApeEncoder() = default;
  ~ApeEncoder();
  ApeEncoder(const ApeEncoder&) = delete;
  ApeEncoder& operator=(const ApeEncoder&) = delete;

  // Reads a WAVEFORMATEX of integer PCM; false when this encoder cannot take it.
  static bool ReadWaveFormat(const void* waveFormat, ApeEncoderFormat& format);

  // Creates the file at a UTF-8 path. maxAudioBytes <= 0: not known. header null or
  // headerBytes <= 0: the encoder writes its own WAV header.
  int Start(const std::string& path, const ApeEncoderFormat& format, int64_t maxAudioBytes, int level,
            const uint8_t* header, int headerBytes);
  int AddData(const uint8_t* data, int64_t bytes);
  // The free room in the frame buffer, to be filled in place between Lock and Unlock.
  int64_t BufferBytesAvailable() const;
  uint8_t* LockBuffer(int64_t& bytesAvailable);
  int UnlockBuffer(int64_t bytesAdded, bool process);
  int Finish(const uint8_t* terminating, int64_t terminatingBytes, int64_t wavTerminatingBytes);
  // Stops and removes the file.
  void Kill();

private:
  int Fail(int error);
  int EncodeFullFrames();
  int EncodeFrame(size_t bytes);
  int WriteStreamWords(bool final);
  int WriteHeaders();
  bool MoveFrames(int64_t frameDataBytes, AVMD5* md5);
  std::vector<uint8_t> WavHeader() const;

  enum class State { Idle, Running, Finished, Failed };
  State Now = State::Idle;
  std::string Path;
  std::FILE* File = nullptr;
  ApeEncoderFormat Format;
  int Level = 0;
  int BlockAlign = 0;
  uint32_t BlocksPerFrame = 0;
  std::unique_ptr<ApeFrameEncoder> Frames;

  std::vector<uint8_t> StoredHeader;  // a caller's WAV header, stored as given
  std::vector<uint8_t> Pcm;           // the frame being filled
  size_t PcmBytes = 0;
  std::vector<uint8_t> Stream;        // encoded bytes not yet written as whole words
  std::vector<uint32_t> SeekTable;    // every frame's file offset
  uint32_t SeekEntries = 0;           // the room reserved for them
  int64_t FrameDataStart = 0;
  int64_t StreamBytes = 0;            // frame bytes so far, in stream order
  int64_t AudioBytes = 0;
  int64_t MaxAudioBytes = 0;          // 0: not known
  uint32_t FinalFrameBlocks = 0;
  uint32_t TerminatingBytes = 0;
  int64_t TerminatingWritten = 0;
};

}  // namespace apecodec
