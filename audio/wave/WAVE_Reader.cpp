#include "audio/wave/WAVE_Reader.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "audio/Audio_Refusal.h"
#include "audio/Audio_Report.h"
#include "baselib/ByteOrder.h"
#include "baselib/StringHelpers.h"
#include "baselib/text/TextLine.h"
#include "platform/Format.h"

namespace {

bool IdIs(const uint8_t* p, const char (&id)[5]) { return std::memcmp(p, id, 4) == 0; }

// Bytes shown as narrow text up to the first zero byte.
std::string NarrowText(const uint8_t* p, size_t n) {
  const uint8_t* end = std::find(p, p + n, uint8_t{0});
  return std::string(p, end);
}

// The encodings a WAVE file of compressed data most often holds.
std::u16string EncodingName(uint32_t format) {
  switch (format) {
    case 0x0002: return u"Microsoft ADPCM";
    case 0x0011: return u"IMA ADPCM";
    case 0x0031: return u"GSM 6.10";
    case 0x0050: return u"MPEG audio";
    case 0x0055: return u"MPEG Layer III audio";
    case 0x0161: return u"WMA";
    case 0x2000: return u"AC-3";
    default: return Format(u"format 0x%04X", format);
  }
}

std::u16string CompressedWaveRefusal(uint32_t format) {
  return Format(u"The file is a WAVE file of %s: only PCM, float, A-law and mu-law data is cut.", EncodingName(format));
}

}  // namespace

WAVE_Reader::WAVE_Reader(FileIOMode readMode, int readBufferSize) : Audio_Reader(readMode, readBufferSize) {
  ProgressStep = 10;
}

WAVE_Reader::~WAVE_Reader() { WAVE_Reader::Close(); }

void WAVE_Reader::Reset() {
  FormatCode = Channels = SampleRate = BitsPerSample = BytesPerSample = BlockAlign = SampleCount = 0;
  Duration = 0.0;
  Scanned = false;
  FormatChunk.fill(0);
  HasFormat = false;
  FormatPosition = -1;
  FactChunk.fill(0);
  HasFact = false;
  FactPosition = -1;
  DataHeader.fill(0);
  HasData = false;
  DataPosition = -1;
  DataAvailable = 0;
  Truncated = false;
  BrokenChunkPosition = -1;
  BrokenChunkId.fill(0);
  RiffEnd = 0;
}

void WAVE_Reader::Close() {
  Reset();
  Audio_Reader::Close();
}

// What a chunk that runs past the end of the file means, by its kind. A chunk after
// complete fmt and data chunks (a tag or notes written by another program) leaves the audio
// whole: it is passed over and reported. A broken fmt chunk would leave the format half
// read, and so would a broken fact chunk the count of compressed data: those refuse. PCM
// and float data are as long as their data chunk, so a broken fact chunk beside them is
// dropped.
enum class WAVE_Reader::Broken { Refuses, PassedOver, CountsUnlessPcm };

const WAVE_Reader::ChunkRule WAVE_Reader::ChunkRules[] = {
    {"ds64", &WAVE_Reader::ReadDs64Chunk, Broken::PassedOver},
    {"fmt ", &WAVE_Reader::ReadFormatChunk, Broken::Refuses},
    {"fact", &WAVE_Reader::ReadFactChunk, Broken::CountsUnlessPcm},
    {"data", &WAVE_Reader::ReadDataChunk, Broken::PassedOver},
};
const WAVE_Reader::ChunkRule WAVE_Reader::OtherChunkRule{"", &WAVE_Reader::SkipChunk, Broken::PassedOver};

bool WAVE_Reader::Open(const std::u16string& path) {
  if (!Audio_Reader::Open(path)) return false;
  CBinFileReader& in = *InputFile;
  ChunkWalk walk;
  if (!ReadRiffHeader(walk)) {
    constexpr int64_t leastBytes = 12 + 8 + 16 + 8;  // RIFF form, fmt chunk, data header
    return Refuse(ReasonForRefusal(in, 0, in.Size, false, Audio_FileKind::Wave, leastBytes));
  }
  if (std::optional<std::u16string> refusal = WalkChunks(walk)) return Refuse(std::move(*refusal));
  if (!HasFormat || !HasData)
    return Refuse(Format(u"The file's WAVE form holds no %hs chunk.", HasFormat ? "data" : "fmt"));
  if (!IsByteFrameFormat(EffectiveFormat())) return Refuse(CompressedWaveRefusal(EffectiveFormat()));
  Scan(true);
  IsOpen = true;
  return true;
}

bool WAVE_Reader::ReadRiffHeader(ChunkWalk& walk) {
  CBinFileReader& in = *InputFile;
  uint8_t riff[12];
  if (in.Read(riff, 12) != 12 || !(IdIs(riff, "RIFF") || IdIs(riff, "RF64")) || !IdIs(riff + 8, "WAVE")) return false;
  // Whatever follows the RIFF form (an appended tag, junk) is not walked. A form that
  // claims more than the file holds is a file cut short: what is there is read. An RF64
  // form gives its sizes in its ds64 chunk; until that is read, the file is the form.
  walk.Rf64 = IdIs(riff, "RF64");
  RiffEnd = walk.Rf64 ? in.Size : std::min<int64_t>(8 + static_cast<int64_t>(ReadLE32(riff + 4)), in.Size);
  return true;
}

std::optional<std::u16string> WAVE_Reader::WalkChunks(ChunkWalk& walk) {
  CBinFileReader& in = *InputFile;
  for (;;) {
    walk.Position = in.Tell();
    if (!ReadChunkHeader(walk.Header)) return std::nullopt;
    walk.Size = ReadLE32(walk.Header.data() + 4);
    const ChunkRule& rule = RuleFor(walk.Header.data());
    const ChunkStep step = (this->*rule.Read)(walk);
    if (step == ChunkStep::Refuse) return walk.Refusal;
    if (step == ChunkStep::Stop) return std::nullopt;
    if (step == ChunkStep::Broken) {
      if (!PassOverBroken(rule, walk)) {
        return Format(u"The file's WAVE chunk [%hs] at byte %d runs past the end of the file.",
                      NarrowText(walk.Header.data(), 4), walk.Position);
      }
      return std::nullopt;
    }
    // A chunk of odd size is followed by a pad byte (absent only at the very end).
    if ((walk.Size & 1) != 0 && (in.Tell() >= in.Size || !SkipBytes(1))) return std::nullopt;
  }
}

const WAVE_Reader::ChunkRule& WAVE_Reader::RuleFor(const uint8_t* id) {
  for (const ChunkRule& rule : ChunkRules) {
    if (std::memcmp(id, rule.Id, 4) == 0) return rule;
  }
  return OtherChunkRule;
}

bool WAVE_Reader::PassOverBroken(const ChunkRule& rule, const ChunkWalk& walk) {
  const uint32_t format = EffectiveFormat();
  const bool counts = rule.WhenBroken == Broken::CountsUnlessPcm && format != FormatPcm && format != FormatFloat;
  if (!HasFormat || !HasData || rule.WhenBroken == Broken::Refuses || counts) return false;
  if (rule.WhenBroken == Broken::CountsUnlessPcm) {
    HasFact = false;
    FactChunk.fill(0);
  }
  BrokenChunkPosition = walk.Position;
  std::memcpy(BrokenChunkId.data(), walk.Header.data(), 4);
  return true;
}

WAVE_Reader::ChunkStep WAVE_Reader::Step(bool ok) { return ok ? ChunkStep::Next : ChunkStep::Broken; }

WAVE_Reader::ChunkStep WAVE_Reader::SkipChunk(ChunkWalk& walk) { return Step(SkipBytes(walk.Size)); }

WAVE_Reader::ChunkStep WAVE_Reader::ReadDs64Chunk(ChunkWalk& walk) {
  // Only the first ds64 chunk of an RF64 form gives the sizes; any other is passed over.
  if (!walk.Rf64 || walk.Size < 16 || walk.Ds64Data) return SkipChunk(walk);
  CBinFileReader& in = *InputFile;
  uint8_t sizes[16] = {};
  const bool ok = in.Read(sizes, 16) == 16 && SkipBytes(walk.Size - 16);
  const uint64_t riffSize = ReadLE32(sizes) | uint64_t{ReadLE32(sizes + 4)} << 32;
  walk.Ds64Data = ReadLE32(sizes + 8) | uint64_t{ReadLE32(sizes + 12)} << 32;
  if (riffSize < static_cast<uint64_t>(in.Size))
    RiffEnd = std::min<int64_t>(static_cast<int64_t>(riffSize) + 8, in.Size);
  return Step(ok);
}

WAVE_Reader::ChunkStep WAVE_Reader::ReadFormatChunk(ChunkWalk& walk) {
  HasFormat = true;
  FormatPosition = walk.Position;
  return Step(KeepChunk(FormatChunk.data(), static_cast<int>(FormatChunk.size()), walk.Header));
}

WAVE_Reader::ChunkStep WAVE_Reader::ReadFactChunk(ChunkWalk& walk) {
  HasFact = true;
  FactPosition = walk.Position;
  return Step(KeepChunk(FactChunk.data(), static_cast<int>(FactChunk.size()), walk.Header));
}

WAVE_Reader::ChunkStep WAVE_Reader::ReadDataChunk(ChunkWalk& walk) {
  // In RF64 the size field says "see ds64"; data beyond 32-bit sizes is not cut here.
  if (walk.Rf64 && walk.Size == 0xFFFFFFFFu && walk.Ds64Data) {
    if (*walk.Ds64Data >= 0xFFFFFFFFu) {
      walk.Refusal = u"The file's RF64 data chunk holds 4 GiB or more: only data of 32-bit sizes is cut.";
      return ChunkStep::Refuse;
    }
    walk.Size = static_cast<uint32_t>(*walk.Ds64Data);
    WriteLE32(walk.Header.data() + 4, walk.Size);
  }
  HasData = true;
  DataPosition = walk.Position;
  DataHeader = walk.Header;
  // A data chunk cut short by the end of the file holds the samples that are there.
  CBinFileReader& in = *InputFile;
  DataAvailable = static_cast<uint32_t>(std::min<int64_t>(walk.Size, in.Size - in.Tell()));
  if (DataAvailable < walk.Size) {
    Truncated = true;
    return ChunkStep::Stop;
  }
  return SkipChunk(walk);
}

bool WAVE_Reader::ReadChunkHeader(std::array<uint8_t, 8>& header) {
  CBinFileReader& in = *InputFile;
  if (in.Tell() + 8 > RiffEnd) return false;
  return in.Read(header.data(), 8) == 8;
}

bool WAVE_Reader::KeepChunk(uint8_t* dest, int capacity, const std::array<uint8_t, 8>& header) {
  std::memset(dest, 0, static_cast<size_t>(capacity));
  std::memcpy(dest, header.data(), 8);
  const uint32_t size = ReadLE32(header.data() + 4);
  const uint32_t kept = std::min<uint32_t>(size, static_cast<uint32_t>(capacity - 8));
  WriteLE32(dest + 4, kept);
  if (kept > 0 && InputFile->Read(dest + 8, static_cast<int>(kept)) != static_cast<int>(kept)) return false;
  return SkipBytes(size - kept);
}

bool WAVE_Reader::SkipBytes(uint64_t count) {
  CBinFileReader& in = *InputFile;
  const int64_t position = in.Tell();
  if (position < 0 || count > static_cast<uint64_t>(in.Size - position)) return false;
  return count == 0 || in.Seek(static_cast<int64_t>(count), 1);
}

uint32_t WAVE_Reader::FormatBodySize() const { return ReadLE32(FormatChunk.data() + 4); }

uint32_t WAVE_Reader::FormatField16(int offset) const {
  return offset + 2 <= static_cast<int>(FormatBodySize()) ? ReadLE16(FormatChunk.data() + 8 + offset) : 0;
}

uint32_t WAVE_Reader::FormatField32(int offset) const {
  return offset + 4 <= static_cast<int>(FormatBodySize()) ? ReadLE32(FormatChunk.data() + 8 + offset) : 0;
}

uint32_t WAVE_Reader::DataSize() const { return std::min(ReadLE32(DataHeader.data() + 4), DataAvailable); }

uint32_t WAVE_Reader::EffectiveFormat() const {
  // The first 16 bits of an extensible fmt's sub-format name its encoding. Read from the
  // chunk itself, so that Open can ask before Scan has set FormatCode.
  const uint32_t code = FormatField16(0);
  return code == FormatExtensible ? FormatField16(24) : code;
}

bool WAVE_Reader::IsByteFrameFormat(uint32_t format) {
  return format == FormatPcm || format == FormatFloat || format == FormatALaw || format == FormatMuLaw;
}

bool WAVE_Reader::IsCuttable() const {
  return IsByteFrameFormat(EffectiveFormat()) && BlockAlign > 0 && Channels > 0 && BitsPerSample > 0 && SampleRate > 0;
}

bool WAVE_Reader::Scan(bool) {
  const bool invalid = !HasFormat || !HasData || Truncated;
  if (Scanned) return invalid;
  ResetProgress();
  FormatCode = FormatField16(0);
  Channels = FormatField16(2);
  SampleRate = FormatField32(4);
  BlockAlign = FormatField16(12);
  BitsPerSample = FormatField16(14);
  BytesPerSample = static_cast<uint32_t>((static_cast<uint64_t>(Channels) * BitsPerSample + 7) / 8);
  // The fact chunk counts samples for compressed data only: PCM and float data are as
  // long as their data chunk, whatever a fact chunk written with them says.
  const uint32_t format = EffectiveFormat();
  const bool lengthFromData = IsCuttable() && (format == FormatPcm || format == FormatFloat || Truncated);
  if (lengthFromData)
    SampleCount = DataSize() / BlockAlign;  // whole sample frames of the data
  else if (HasFact)
    SampleCount = ReadLE32(FactChunk.data() + 8);
  else if (IsCuttable())
    SampleCount = DataSize() / BlockAlign;
  else
    SampleCount = BytesPerSample != 0 ? DataSize() / BytesPerSample : 0;
  Duration = SampleRate != 0 ? static_cast<double>(SampleCount) * 1000.0 / SampleRate : 0.0;
  Scanned = true;
  StepProgress(true);
  return invalid;
}

Audio_StreamParameters WAVE_Reader::GetStreamParameters() const {
  Audio_StreamParameters parameters;
  parameters.Format = EffectiveFormat();
  parameters.SampleRate = SampleRate;
  parameters.Channels = Channels;
  parameters.BitsPerSample = BitsPerSample;
  const uint8_t* body = FormatChunk.data() + 8;
  parameters.Details.assign(body, body + FormatBodySize());
  return parameters;
}

bool WAVE_Reader::PrintInfo(TextLine* out, bool checkErrors) {
  const bool result = Scan(!checkErrors);
  if (!out) return result;
  using R = Audio_Report;

  if (BrokenChunkPosition >= 0) {
    out->AddFormat(u"Chunk [%hs] at byte %d runs past the end of the file and was passed over.",
                   NarrowText(BrokenChunkId.data(), 4), BrokenChunkPosition);
    out->Add(u"");
    out->Add(u"");
  }
  R::Section(out, u"WAVE FILE INFORMATIONS");
  R::Row(out, u"[*] %s %d byte(s)", u"Total file size", InputFile ? InputFile->Size : 0);
  R::Row(out, u"[*] %s 0x%08X", u"Compression format", FormatCode);
  R::Row(out, u"[*] %s %d Hz", u"Samples frequency", SampleRate);
  R::Row(out, u"[*] %s %d channel(s)", u"Number of channel", Channels);
  R::Row(out, u"[*] %s %d bit", u"Bits per sample", BitsPerSample);
  R::Row(out, u"[*] %s %d byte(s)", u"Bytes per sample", BytesPerSample);
  R::Row(out, u"[*] %s %d", u"Number of samples", SampleCount);
  R::DurationRow(out, Duration);
  R::Row(out, u"[*] %s %s", u"Has FACTOR chunk", BoolToText(HasFact));
  R::EndSection(out);

  const auto chunkRows = [out](const uint8_t* chunk) {
    R::Row(out, u"[*] %s [%hs]", u"Chunk ID", NarrowText(chunk, 4));
    R::Row(out, u"[*] %s %d bytes(s)", u"Chunk length", ReadLE32(chunk + 4));
  };
  R::Section(out, u"FORMAT CHUNK INFORMATIONS");
  chunkRows(FormatChunk.data());
  R::Row(out, u"[*] %s 0x%08X", u"Format code", FormatField16(0));
  R::Row(out, u"[*] %s %d channel(s)", u"Number of channel", FormatField16(2));
  R::Row(out, u"[*] %s %d", u"Samples/sec", FormatField32(4));
  R::Row(out, u"[*] %s %d", u"Average bytes/sec", FormatField32(8));
  R::Row(out, u"[*] %s %d bytes(s)", u"Block align", FormatField16(12));
  R::Row(out, u"[*] %s %d bit", u"Bits per sample", FormatField16(14));
  if (FormatBodySize() > 16) {
    R::Row(out, u"[*] %s %d byte(s)", u"Extension size", FormatField16(16));
    if (FormatField16(16) != 0) {
      R::Row(out, u"[*] %s %d bit", u"Valid bits per sample", FormatField16(18));
      R::Row(out, u"[*] %s 0x%08X", u"Channel mask", FormatField32(20));
      R::Row(out, u"[*] %s 0x%04X", u"Subformat code", FormatField16(24));
      R::Row(out, u"[*] %s [%hs]", u"Subformat string", NarrowText(FormatChunk.data() + 8 + 26, 14));
    }
  }
  if (HasFact) {
    R::EndSection(out);
    R::Section(out, u"FACTOR CHUNK INFORMATIONS");
    chunkRows(FactChunk.data());
    R::Row(out, u"[*] %s %d", u"Number of samples", ReadLE32(FactChunk.data() + 8));
  }
  R::EndSection(out);
  R::Section(out, u"DATA CHUNK INFORMATIONS");
  chunkRows(DataHeader.data());
  return result;
}
