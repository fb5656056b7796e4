#include "audio/ape/APE_Splitter.h"

#include <algorithm>
#include <cstring>

#include "audio/ape/ApeWidePath.h"

namespace {

// Header data and its size both "not given": the library writes its own WAV header.
constexpr int UnknownAudioBytes = -1;
constexpr int LibraryMakesHeader = -1;
// The library's results for a damaged frame (the position then passes it) and for a file
// that ends inside a frame, and its GetInfo id of the current block.
constexpr int FrameDamaged = 1003;
constexpr int FileEndsEarly = 1001;
constexpr int InfoCurrentBlock = 2000;

}  // namespace

APE_Splitter::APE_Splitter(FileIOMode readMode, int readBufferSize, FileIOMode writeMode, int writeBufferSize)
    : Audio_Reader(readMode, readBufferSize),
      Audio_Writer(readMode, readBufferSize, writeMode, writeBufferSize),
      Audio_Splitter(readMode, readBufferSize, writeMode, writeBufferSize),
      APE_Reader(readMode, readBufferSize),
      APE_Writer(readMode, readBufferSize, writeMode, writeBufferSize) {}

APE_Splitter::~APE_Splitter() { KillEncoder(); }

std::unique_ptr<Audio_Splitter> APE_Splitter::Create(FileIOMode readMode, int readBufferSize, FileIOMode writeMode,
                                                     int writeBufferSize) {
  return std::make_unique<APE_Splitter>(readMode, readBufferSize, writeMode, writeBufferSize);
}

void APE_Splitter::Split(const CUE_Sheet& sheet, bool addGaps) { SplitByRanges(sheet, addGaps); }

SplitStatus APE_Splitter::PrepareFile() {
  AudioEnd = -1;
  ChunkBlocks = BlockAlign > 0 ? static_cast<int>(DecodeBuffer.size()) / BlockAlign : 0;
  return ChunkBlocks > 0 ? SplitStatus::Ok : SplitStatus::CannotCut;
}

int64_t APE_Splitter::GetSampleTotal() { return AudioEnd >= 0 ? std::min<int64_t>(AudioEnd, TotalBlocks) : TotalBlocks; }

bool APE_Splitter::StartTrack(const std::u16string& path) {
  if (path.empty() || !IsApeLibraryLoaded()) return false;
  const ApeLibraryFunctions& library = ApeLibrary();
  Encoder = library.c_APECompress_Create(nullptr);
  if (!Encoder) return false;
  TrackPath = path;
  WriteTags = TrackTags.WriteApe != 0;
  OutputTags.Clear();
  if (WriteTags) OutputTags.FromAny(&TrackTags);
  WaveFormat.fill(0);
  const std::wstring widePath = ToApeWidePath(path);
  if (library.FillWaveFormatEx(WaveFormat.data(), SampleRate, BitsPerSample, Channels) != 0 ||
      library.c_APECompress_StartW(Encoder, widePath.c_str(), WaveFormat.data(), UnknownAudioBytes,
                                   CompressionLevel, nullptr, LibraryMakesHeader) != 0) {
    // An encoder that did not start is never given data or finished.
    KillEncoder();
    return false;
  }
  return true;
}

// A damaged frame becomes silence of its length, so that the audio after it keeps its
// place; a file that ends early ends the track where its bytes end, with the blocks the
// decoder took from the last, partial frame. Any other
// failure of the decoder (ours gives none but a failed allocation) after some of the range
// was read ends the track there too, as a file cut short: what was decoded is kept, and
// nothing after it is trusted. Only a range of which nothing could be read fails.
SplitStatus APE_Splitter::CopyRange(int64_t first, int64_t end) {
  if (!Decoder || !Encoder || !IsApeLibraryLoaded()) return SplitStatus::OutputFailed;
  const ApeLibraryFunctions& library = ApeLibrary();
  // Our library fails a seek only to a block outside the file, which no range holds.
  if (library.c_APEDecompress_Seek(Decoder, static_cast<int>(first)) != 0) return SplitStatus::InputDamaged;
  int64_t position = first;
  const auto brokenOff = [&] {
    if (position == first) return SplitStatus::InputDamaged;
    NoteAudioEnd(position);
    return SplitStatus::Ok;
  };
  while (position < end) {
    if (StopRequested()) return SplitStatus::Stopped;
    const int ask = static_cast<int>(std::min<int64_t>(end - position, ChunkBlocks));
    int got = 0;
    const int result = library.c_APEDecompress_GetData(Decoder, DecodeBuffer.data(), ask, &got);
    if (got < 0 || got > ask) return brokenOff();
    if (got > 0) {
      if (library.c_APECompress_AddData(Encoder, reinterpret_cast<unsigned char*>(DecodeBuffer.data()),
                                        got * BlockAlign) != 0)
        return SplitStatus::OutputFailed;
      position += got;
      StepProgress(false);
    }
    if (result == 0) {
      if (got == 0) return brokenOff();
      continue;
    }
    if (result == FrameDamaged) {
      const int64_t resume = library.c_APEDecompress_GetInfo(Decoder, InfoCurrentBlock, 0, 0);
      if (resume <= position) return brokenOff();
      const int64_t silentEnd = std::min(resume, end);
      if (!AddSilence(silentEnd - position)) return SplitStatus::OutputFailed;
      NoteDamage(position, silentEnd, 1, u"frame", 0);
      position = silentEnd;
      continue;
    }
    if (result != FileEndsEarly) return brokenOff();
    // The file ends here. A track of which nothing is there is one the audio does not
    // reach; a track running on from the FILE before keeps what it has.
    NoteAudioEnd(position);
    return SplitStatus::Ok;
  }
  return SplitStatus::Ok;
}

bool APE_Splitter::AddSilence(int64_t blocks) {
  const ApeLibraryFunctions& library = ApeLibrary();
  // 8-bit samples are unsigned: their silence is 128.
  std::memset(DecodeBuffer.data(), BitsPerSample == 8 ? 128 : 0, static_cast<size_t>(ChunkBlocks) * BlockAlign);
  while (blocks > 0) {
    const int run = static_cast<int>(std::min<int64_t>(blocks, ChunkBlocks));
    if (library.c_APECompress_AddData(Encoder, reinterpret_cast<unsigned char*>(DecodeBuffer.data()),
                                      run * BlockAlign) != 0)
      return false;
    blocks -= run;
  }
  return true;
}

void APE_Splitter::NoteAudioEnd(int64_t block) {
  AudioEnd = AudioEnd >= 0 ? std::min(AudioEnd, block) : block;
  NoteEndsEarly(block);
}

SplitStatus APE_Splitter::FinishTrack() {
  if (!Encoder || !IsApeLibraryLoaded()) return SplitStatus::OutputFailed;
  const ApeLibraryFunctions& library = ApeLibrary();
  const int finished = library.c_APECompress_Finish(Encoder, nullptr, 0, 0);
  library.c_APECompress_Destroy(Encoder);
  Encoder = nullptr;
  if (finished != 0) return SplitStatus::OutputFailed;
  // A track without tag texts gets no tag: there is nothing to append.
  if (WriteTags && !OutputTags.IsEmpty()) {
    CBinFileWriter* out = Output();
    if (!out || !out->Open(TrackPath, true) || !OutputTags.WritePrepared(out, nullptr)) return SplitStatus::OutputFailed;
  }
  return SplitStatus::Ok;
}

void APE_Splitter::AbandonTrack() { KillEncoder(); }

void APE_Splitter::KillEncoder() {
  if (!Encoder) return;
  if (IsApeLibraryLoaded()) {
    const ApeLibraryFunctions& library = ApeLibrary();
    if (library.c_APECompress_Kill) library.c_APECompress_Kill(Encoder);
    library.c_APECompress_Destroy(Encoder);
  }
  Encoder = nullptr;
}

std::unique_ptr<Audio_Splitter> APE_Splitter::NewTrackCutter() {
  return std::make_unique<APE_Splitter>(InputMode, BufferSize, OutputMode, BufferSize);
}
