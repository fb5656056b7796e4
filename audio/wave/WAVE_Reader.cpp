#include "audio/wave/WAVE_Reader.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "audio/Audio_Report.h"
#include "baselib/ByteOrder.h"
#include "baselib/StringHelpers.h"
#include "baselib/text/TextLine.h"

namespace {

bool IdIs(const uint8_t* p, const char (&id)[5]) { return std::memcmp(p, id, 4) == 0; }

// Bytes shown as narrow text up to the first zero byte.
std::string NarrowText(const uint8_t* p, size_t n) {
  const uint8_t* end = std::find(p, p + n, uint8_t{0});
  return std::string(p, end);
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

bool WAVE_Reader::Open(const std::u16string& path) {
  if (!Audio_Reader::Open(path)) return false;
  CBinFileReader& in = *InputFile;
  const int64_t fileSize = in.Size;

  uint8_t riff[12];
  if (in.Read(riff, 12) != 12 || !(IdIs(riff, "RIFF") || IdIs(riff, "RF64")) || !IdIs(riff + 8, "WAVE")) {
    Close();
    return false;
  }
  // Whatever follows the RIFF form (an appended tag, junk) is not walked. A form that
  // claims more than the file holds is a file cut short: what is there is read. An RF64
  // form gives its sizes in its ds64 chunk; until that is read, the file is the form.
  const bool rf64 = IdIs(riff, "RF64");
  RiffEnd = rf64 ? fileSize : std::min<int64_t>(8 + static_cast<int64_t>(ReadLE32(riff + 4)), fileSize);
  std::optional<uint64_t> ds64Data;  // the data chunk's size as the ds64 chunk gives it

  std::array<uint8_t, 8> header;
  for (;;) {
    const int64_t position = in.Tell();
    if (!ReadChunkHeader(header)) break;
    uint32_t size = ReadLE32(header.data() + 4);
    bool ok;
    if (rf64 && IdIs(header.data(), "ds64") && size >= 16 && !ds64Data) {
      uint8_t sizes[16];
      ok = in.Read(sizes, 16) == 16 && SkipBytes(size - 16);
      const uint64_t riffSize = ReadLE32(sizes) | uint64_t{ReadLE32(sizes + 4)} << 32;
      ds64Data = ReadLE32(sizes + 8) | uint64_t{ReadLE32(sizes + 12)} << 32;
      if (riffSize < static_cast<uint64_t>(fileSize))
        RiffEnd = std::min<int64_t>(static_cast<int64_t>(riffSize) + 8, fileSize);
    } else if (IdIs(header.data(), "fmt ")) {
      HasFormat = true;
      FormatPosition = position;
      ok = KeepChunk(FormatChunk.data(), static_cast<int>(FormatChunk.size()), header);
    } else if (IdIs(header.data(), "fact")) {
      HasFact = true;
      FactPosition = position;
      ok = KeepChunk(FactChunk.data(), static_cast<int>(FactChunk.size()), header);
    } else if (IdIs(header.data(), "data")) {
      // In RF64 the size field says "see ds64"; data beyond 32-bit sizes is not cut here.
      if (rf64 && size == 0xFFFFFFFFu && ds64Data) {
        if (*ds64Data >= 0xFFFFFFFFu) {
          Close();
          return false;
        }
        size = static_cast<uint32_t>(*ds64Data);
        WriteLE32(header.data() + 4, size);
      }
      HasData = true;
      DataPosition = position;
      DataHeader = header;
      // A data chunk cut short by the end of the file holds the samples that are there.
      DataAvailable = static_cast<uint32_t>(std::min<int64_t>(size, fileSize - in.Tell()));
      if (DataAvailable < size) {
        Truncated = true;
        break;
      }
      ok = SkipBytes(size);
    } else {
      ok = SkipBytes(size);
    }
    if (!ok) {
      // A chunk that runs past the end after complete fmt and data chunks (a tag or notes
      // written by another program) leaves the audio whole: it is passed over and reported.
      // A broken fmt chunk would leave the format half read, and so would a broken fact
      // chunk the count of compressed data: those still refuse. PCM and float data are as
      // long as their data chunk, so a broken fact chunk beside them is dropped.
      const bool brokenFact = IdIs(header.data(), "fact");
      const uint32_t format = EffectiveFormat();
      const bool factCounts = brokenFact && format != FormatPcm && format != FormatFloat;
      if (HasFormat && HasData && !IdIs(header.data(), "fmt ") && !factCounts) {
        if (brokenFact) {
          HasFact = false;
          FactChunk.fill(0);
        }
        BrokenChunkPosition = position;
        std::memcpy(BrokenChunkId.data(), header.data(), 4);
        break;
      }
      Close();
      return false;
    }
    // A chunk of odd size is followed by a pad byte (absent only at the very end).
    if ((size & 1) != 0 && (in.Tell() >= fileSize || !SkipBytes(1))) break;
  }
  if (!HasFormat || !HasData) {
    Close();
    return false;
  }
  Scan(true);
  IsOpen = true;
  return true;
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

bool WAVE_Reader::IsCuttable() const {
  const uint32_t format = EffectiveFormat();
  const bool byteFrames =
      format == FormatPcm || format == FormatFloat || format == FormatALaw || format == FormatMuLaw;
  return byteFrames && BlockAlign > 0 && Channels > 0 && BitsPerSample > 0 && SampleRate > 0;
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
