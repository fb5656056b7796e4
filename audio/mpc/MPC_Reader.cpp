#include "audio/mpc/MPC_Reader.h"

#include <algorithm>
#include <cstring>

#include "audio/Audio_LeadingTag.h"
#include "audio/Audio_Refusal.h"
#include "audio/mpc/MPC_StreamVersion.h"
#include "audio/mpc/MPC_Words.h"

namespace {

constexpr int Id3v2Tries = 1024;
constexpr int Id3v1Tries = 160;
constexpr int ApeTries = 2048;
constexpr int Id3v1BeforeApeTries = 512;
// Words the window holds before it makes room (256 KiB): hundreds of frames of a usual rate,
// so room is made seldom and moves little; it grows past that for frames that need it.
// Small, since a split keeps one window for each track cut at once.
constexpr int64_t WindowWords = 1 << 16;
// Words a full-grown window is filled with at once (128 KiB): more than the file's own
// buffer holds, so they go from the file straight into the window, in one call for hundreds
// of frames rather than one for each.
constexpr int64_t ReadAheadWords = 1 << 15;

}  // namespace

MPC_Reader::MPC_Reader(FileIOMode readMode, int readBufferSize) : Audio_Reader(readMode, readBufferSize) {
  ProgressStep = 200;
  Reset();
}

MPC_Reader::~MPC_Reader() { MPC_Reader::Close(); }

void MPC_Reader::Reset() {
  ID3v1.Clear();
  ID3v2.Clear();
  Ape.Clear();
  ID3v1Range = ID3v2Range = ApeRange = TagRange{};
  ID3v2Unread.clear();
  ID3v2Further.clear();
  HasID3v1 = HasID3v2 = HasApe = false;
  AudioStart = AudioEnd = 0;
  HeaderRead = false;
  Header = MPC_StreamHeader{};
  EncoderVersion = 0;
  SampleCount = 0;
  Duration = 0.0;
  FramesRead = 0;
  EndSamples = 0;
  Scanned = Damaged = false;
  Window = std::vector<uint32_t>();
  StartBits();
}

void MPC_Reader::StartBits() {
  WindowFirst = WordsRead = BitsTaken = 0;
  Held = INT64_MAX;
}

void MPC_Reader::Close() {
  Reset();
  Audio_Reader::Close();
}

bool MPC_Reader::Open(const std::u16string& path) {
  if (!Audio_Reader::Open(path)) return false;
  CBinFileReader& in = *InputFile;
  AudioStart = 0;
  AudioEnd = in.Size;

  if (ReadLeadingID3v2(in, "MP+", ID3v2, ID3v2Range, Id3v2Tries, ID3v2Unread, ID3v2Further)) {
    HasID3v2 = true;
    AudioStart = AfterID3v2Tags(ID3v2Range, ID3v2Further);
  }
  int64_t searchFrom = in.Size;
  if (in.Seek(searchFrom, 0) && ID3v1.Read(&in, &ID3v1Range, TagDirection::Backward, Id3v1Tries)) {
    HasID3v1 = true;
    searchFrom = ID3v1Range.Start;
  }
  if (in.Seek(searchFrom, 0) && Ape.Read(&in, &ApeRange, TagDirection::Backward, ApeTries)) {
    HasApe = true;
    if (!HasID3v1 && in.Seek(ApeRange.Start, 0) &&
        ID3v1.Read(&in, &ID3v1Range, TagDirection::Backward, Id3v1BeforeApeTries)) {
      HasID3v1 = true;
    }
  }
  if (HasID3v1) AudioEnd = std::min(AudioEnd, ID3v1Range.Start);
  if (HasApe) AudioEnd = std::min(AudioEnd, ApeRange.Start);

  if (!ReadHeader()) {
    // Another stream version is named, so that the user learns why it is not cut.
    uint8_t head[4];
    const bool peeked = AudioStart >= 0 && in.Seek(AudioStart, 0) && in.Read(head, 4) == 4;
    std::u16string refusal = peeked ? OtherMusepackVersionMessage(head, 4) : std::u16string();
    if (refusal.empty()) {
      const bool tagged = HasID3v1 || HasID3v2 || HasApe;
      refusal =
          ReasonForRefusal(in, AudioStart, AudioEnd, tagged, Audio_FileKind::Musepack, MPC_StreamHeader::Size + 4);
    }
    return Refuse(std::move(refusal));
  }
  IsOpen = true;
  return true;
}

bool MPC_Reader::ReadHeader() {
  CBinFileReader& in = *InputFile;
  uint8_t bytes[MPC_StreamHeader::Size];
  // The header, and the word that holds the encoder version.
  if (AudioStart < 0 || AudioEnd - AudioStart < MPC_StreamHeader::Size + 4 || !in.Seek(AudioStart, 0) ||
      in.Read(bytes, MPC_StreamHeader::Size) != MPC_StreamHeader::Size || !MPC_StreamHeader::Parse(bytes, Header)) {
    return false;
  }
  StartBits();
  uint32_t version = 0;
  if (!ReadBits(8, &version)) return false;
  EncoderVersion = static_cast<int>(version);

  // Every frame takes at least its length field, and the end field follows them.
  const int64_t streamBits = (AudioEnd - AudioStart - MPC_StreamHeader::Size) * 8 - 8;
  if (Header.FrameCount * MinFrameBits + EndFieldBits > streamBits) return false;

  const int64_t frames = Header.FrameCount * FrameSamples;
  SampleCount = Header.TrueGapless ? frames - FrameSamples + Header.LastFrameLength : frames - SynthesisDelay;
  if (SampleCount < 0) SampleCount = 0;
  Duration = static_cast<double>(SampleCount) * 1000.0 / Header.SampleRate();
  HeaderRead = true;
  FramesRead = 0;
  return true;
}

bool MPC_Reader::LoadWords(int64_t count) {
  CBinFileReader& in = *InputFile;
  if (count <= 0) return true;
  const int64_t left = (AudioEnd - in.Tell()) / 4;  // whole words before the stream's end
  if (count > FrameWords + 2 || count > left) return false;
  // Until the window has grown, only what is asked: opening a file to learn its length then
  // reads no more than the words it needs.
  const int64_t wanted =
      static_cast<int64_t>(Window.size()) < WindowWords ? count : std::min(left, std::max(count, ReadAheadWords));
  int64_t used = WordsRead - WindowFirst;
  if (used + wanted + MPC_BitSpan::Slack > static_cast<int64_t>(Window.size())) {
    // The words before the held bits and before the first untaken one make room.
    const int64_t drop = std::min(Held, BitsTaken) / 32 - WindowFirst;
    if (drop > 0) {
      std::memmove(Window.data(), Window.data() + drop, static_cast<size_t>(used - drop) * 4);
      WindowFirst += drop;
      used -= drop;
    }
    // It grows as the stream is read, up to WindowWords, and past that for frames that need it.
    const int64_t grown = std::min(WindowWords, std::max<int64_t>(2 * static_cast<int64_t>(Window.size()), 4096));
    const int64_t room = std::max(grown, used + wanted) + MPC_BitSpan::Slack;
    if (room > static_cast<int64_t>(Window.size())) Window.resize(static_cast<size_t>(room));
  }
  uint32_t* into = Window.data() + used;
  const int bytes = static_cast<int>(wanted * 4);
  if (in.Read(into, bytes) != bytes) return false;
  if constexpr (std::endian::native == std::endian::big) {
    for (int64_t i = 0; i < wanted; ++i) into[i] = MPC_LittleEndianWord(into[i]);
  }
  WordsRead += wanted;
  return true;
}

int64_t MPC_Reader::StreamPosition() const {
  // The words read ahead and not yet reached do not count.
  return InputFile->Tell() - (WordsRead - (BitsTaken + 31) / 32) * 4;
}

bool MPC_Reader::TakeBits(int64_t n, int64_t& at) {
  if (n < 0 || !InputFile || !InputFile->IsOpen) return false;
  const int64_t left = WordsRead * 32 - BitsTaken;
  if (n > left && !LoadWords((n - left + 31) / 32)) return false;
  at = BitsTaken;
  BitsTaken += n;
  return true;
}

MPC_BitSpan MPC_Reader::StreamBits(int64_t at, int64_t length) const {
  return {Window.data() + ((at >> 5) - WindowFirst), at & 31, length};
}

bool MPC_Reader::ReadBits(int64_t n, uint32_t* out) {
  int64_t at = 0;
  if (!TakeBits(n, at)) return false;
  if (out && n > 0) StreamBits(at, n).ToChunks(out);
  return true;
}

MPC_Reader::FrameStatus MPC_Reader::ReadFrame(uint32_t* words, int& length) {
  int64_t at = 0;
  const FrameStatus status = TakeFrame(at, length);
  if (words && length > 0) StreamBits(at, length).ToChunks(words);
  return status;
}

MPC_Reader::FrameStatus MPC_Reader::TakeFrame(int64_t& at, int& length) {
  length = 0;
  if (!HeaderRead) return FrameStatus::Failed;
  uint32_t field = 0;
  if (FramesRead < Header.FrameCount) {
    if (!ReadBits(20, &field) || field == 0 || !TakeBits(field, at)) return FrameStatus::Failed;
    ++FramesRead;
    length = static_cast<int>(field);
    return FrameStatus::Frame;
  }
  if (!ReadBits(EndFieldBits, &field)) return FrameStatus::Failed;
  EndSamples = field == 0 ? FrameSamples : static_cast<int>(field);
  if (!Header.TrueGapless || EndSamples + SynthesisDelay <= FrameSamples) return FrameStatus::End;
  if (!ReadBits(20, &field) || field == 0 || !TakeBits(field, at)) return FrameStatus::Failed;
  length = static_cast<int>(field);
  return FrameStatus::Extra;
}

bool MPC_Reader::SeekAudio() {
  StartBits();
  FramesRead = 0;
  if (!InputFile || !InputFile->IsOpen) return false;
  if (!HeaderRead) return InputFile->Seek(AudioStart, 0);
  return InputFile->Seek(AudioStart + MPC_StreamHeader::Size, 0) && ReadBits(8, nullptr);
}

bool MPC_Reader::SeekBits(int64_t at, int64_t framesRead) {
  StartBits();
  FramesRead = 0;
  if (!HeaderRead || !InputFile || !InputFile->IsOpen || at < 0 || framesRead < 0 || framesRead > Header.FrameCount)
    return false;
  const int64_t word = at / 32;
  const int64_t stream = AudioStart + MPC_StreamHeader::Size;
  if (word > (AudioEnd - stream) / 4 || !InputFile->Seek(stream + word * 4, 0)) return false;
  WindowFirst = WordsRead = word;
  BitsTaken = word * 32;
  FramesRead = framesRead;
  return ReadBits(at % 32, nullptr);
}

bool MPC_Reader::Scan(bool quick) {
  if (!HeaderRead) return true;
  if (Scanned || quick) return Damaged;
  ResetProgress();
  SeekAudio();
  FrameStatus status;
  int length = 0;
  while ((status = ReadFrame(nullptr, length)) == FrameStatus::Frame) StepProgress(false);
  StepProgress(true);
  const bool ended = status == FrameStatus::End || status == FrameStatus::Extra;
  Damaged = !ended || FramesRead != Header.FrameCount || StreamPosition() != AudioEnd;
  Scanned = true;
  SeekAudio();
  return Damaged;
}

Audio_StreamParameters MPC_Reader::GetStreamParameters() const {
  Audio_StreamParameters parameters;
  if (!IsOpen || !HeaderRead) return parameters;
  parameters.Format = static_cast<uint32_t>(Header.MinorVersion << 4 | Header.StreamVersion);
  parameters.SampleRate = static_cast<uint32_t>(Header.SampleRate());
  parameters.Channels = 2;
  parameters.Details = {static_cast<uint8_t>(Header.MaxBand), static_cast<uint8_t>(Header.MidSide),
                        static_cast<uint8_t>(Header.IntensityStereo), static_cast<uint8_t>(Header.TrueGapless)};
  return parameters;
}
