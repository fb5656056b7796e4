#pragma once
// The RIFF/WAVE reader: walks the chunks up to the RIFF end, keeps the "fmt ", "fact" and
// "data" chunk headers and derives the sample format, the sample count and the duration.
// WAVE files carry no tags here.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "audio/Audio_Reader.h"

class WAVE_Reader : public virtual Audio_Reader {
public:
  static constexpr uint32_t FormatPcm = 0x0001;
  static constexpr uint32_t FormatFloat = 0x0003;
  static constexpr uint32_t FormatALaw = 0x0006;
  static constexpr uint32_t FormatMuLaw = 0x0007;
  static constexpr uint32_t FormatExtensible = 0xFFFE;
  static constexpr int FormatBodyCapacity = 40;  // fmt body bytes kept (and written)

  WAVE_Reader(FileIOMode readMode, int readBufferSize);
  ~WAVE_Reader() override;

  bool Open(const std::u16string& path) override;
  void Close() override;
  double GetDuration() override { return Duration; }
  // True when the fmt or the data chunk is missing or the data is cut short; quick and
  // full are the same.
  bool Scan(bool quick) override;
  bool PrintInfo(TextLine* out, bool checkErrors) override;
  // The format code, rate, channels and bits, with the kept fmt body as details.
  Audio_StreamParameters GetStreamParameters() const override;

  void Reset();

  // The fmt body as kept (at most FormatBodyCapacity bytes) and fields read from it.
  uint32_t FormatBodySize() const;
  uint32_t FormatField16(int offset) const;
  uint32_t FormatField32(int offset) const;
  // The data chunk's size, or the bytes of it that are there when the file is cut short.
  uint32_t DataSize() const;
  // The encoding named by the format code, or by the sub-format of an extensible fmt.
  uint32_t EffectiveFormat() const;
  // PCM, IEEE float, A-law and mu-law (plain or extensible): their sample frames are whole
  // bytes. Open refuses other encodings.
  static bool IsByteFrameFormat(uint32_t format);
  // Of those encodings, with a usable block align: their sample frames can be cut at byte
  // offsets.
  bool IsCuttable() const;

  uint32_t FormatCode = 0;      // the fmt chunk's 16-bit format tag
  uint32_t Channels = 0;
  uint32_t SampleRate = 0;
  uint32_t BitsPerSample = 0;
  uint32_t BytesPerSample = 0;  // of one sample frame of all channels, rounded up
  uint32_t BlockAlign = 0;      // the fmt chunk's block align: bytes of one sample frame in the data
  uint32_t SampleCount = 0;     // per channel
  double Duration = 0.0;        // milliseconds
  bool Scanned = false;

  std::array<uint8_t, 8 + FormatBodyCapacity> FormatChunk{};  // id, kept length, body
  bool HasFormat = false;
  int64_t FormatPosition = -1;
  std::array<uint8_t, 12> FactChunk{};  // id, kept length, sample count
  bool HasFact = false;
  int64_t FactPosition = -1;
  std::array<uint8_t, 8> DataHeader{};  // "data", data size
  bool HasData = false;
  int64_t DataPosition = -1;
  uint32_t DataAvailable = 0;  // bytes of the data chunk that the file holds
  bool Truncated = false;      // the file ends inside the data chunk
  // A chunk after the fmt and data chunks that runs past the end of the file; -1 when none.
  int64_t BrokenChunkPosition = -1;
  std::array<uint8_t, 4> BrokenChunkId{};

protected:
  // The chunk walk of Open: the chunk being read and what the form said before it.
  struct ChunkWalk {
    bool Rf64 = false;
    std::optional<uint64_t> Ds64Data;  // the data chunk's size as the ds64 chunk gives it
    int64_t Position = 0;              // of the chunk's header
    std::array<uint8_t, 8> Header{};
    uint32_t Size = 0;
    std::u16string Refusal;  // why a chunk refused the file
  };
  enum class ChunkStep { Next, Stop, Broken, Refuse };
  enum class Broken;
  // How a chunk kind is read, and what it means when it runs past the end of the file.
  struct ChunkRule {
    const char* Id;
    ChunkStep (WAVE_Reader::*Read)(ChunkWalk& walk);
    Broken WhenBroken;
  };
  static const ChunkRule ChunkRules[];
  static const ChunkRule OtherChunkRule;
  static const ChunkRule& RuleFor(const uint8_t* id);

  // The RIFF or RF64 header with the WAVE form type; false when the file has none.
  bool ReadRiffHeader(ChunkWalk& walk);
  // Walks the chunks up to the RIFF end; the reason when a chunk refuses the file.
  std::optional<std::u16string> WalkChunks(ChunkWalk& walk);
  // True when the broken chunk leaves the audio whole (it is then noted for the report).
  bool PassOverBroken(const ChunkRule& rule, const ChunkWalk& walk);
  static ChunkStep Step(bool ok);
  ChunkStep SkipChunk(ChunkWalk& walk);
  ChunkStep ReadDs64Chunk(ChunkWalk& walk);
  ChunkStep ReadFormatChunk(ChunkWalk& walk);
  ChunkStep ReadFactChunk(ChunkWalk& walk);
  ChunkStep ReadDataChunk(ChunkWalk& walk);

  // Reads an 8-byte chunk header that starts before the RIFF end.
  bool ReadChunkHeader(std::array<uint8_t, 8>& header);
  // Copies the header and up to capacity - 8 body bytes into dest (its length field then
  // says how many were kept) and skips the rest of the chunk; false when it runs past the file.
  bool KeepChunk(uint8_t* dest, int capacity, const std::array<uint8_t, 8>& header);
  // Moves forward by count bytes; false when that passes the end of the file.
  bool SkipBytes(uint64_t count);

  int64_t RiffEnd = 0;  // end of the RIFF form, never past the end of the file
};
