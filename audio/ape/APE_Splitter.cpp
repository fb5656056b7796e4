#include "audio/ape/APE_Splitter.h"

#include <algorithm>

#include "audio/ape/ApeWidePath.h"

namespace {

// Header data and its size both "not given": the library writes its own WAV header.
constexpr int UnknownAudioBytes = -1;
constexpr int LibraryMakesHeader = -1;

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
  ChunkBlocks = BlockAlign > 0 ? static_cast<int>(DecodeBuffer.size()) / BlockAlign : 0;
  return ChunkBlocks > 0 ? SplitStatus::Ok : SplitStatus::CannotCut;
}

int64_t APE_Splitter::GetSampleTotal() { return TotalBlocks; }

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

SplitStatus APE_Splitter::CopyRange(int64_t first, int64_t end) {
  if (!Decoder || !Encoder || !IsApeLibraryLoaded()) return SplitStatus::OutputFailed;
  const ApeLibraryFunctions& library = ApeLibrary();
  if (library.c_APEDecompress_Seek(Decoder, static_cast<int>(first)) != 0) return SplitStatus::InputDamaged;
  int64_t left = end - first;
  while (left > 0) {
    if (StopRequested()) return SplitStatus::Stopped;
    const int ask = static_cast<int>(std::min<int64_t>(left, ChunkBlocks));
    int got = 0;
    // A failed decode ends the track as damaged input; blocks it did not give are not counted.
    if (library.c_APEDecompress_GetData(Decoder, DecodeBuffer.data(), ask, &got) != 0 || got <= 0 || got > ask)
      return SplitStatus::InputDamaged;
    if (library.c_APECompress_AddData(Encoder, reinterpret_cast<unsigned char*>(DecodeBuffer.data()),
                                      got * BlockAlign) != 0)
      return SplitStatus::OutputFailed;
    StepProgress(false);
    left -= got;
  }
  return SplitStatus::Ok;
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
