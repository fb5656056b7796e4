#include "apecodec/ApeDecoder.h"

#include <algorithm>
#include <cstring>

#include "apecodec/ApeErrors.h"

namespace apecodec {

ApeDecoder::~ApeDecoder() {
  if (Input) std::fclose(Input);
}

std::unique_ptr<ApeDecoder> ApeDecoder::Open(const std::string& path, int& error) {
  std::unique_ptr<ApeDecoder> decoder(new ApeDecoder());
  decoder->Input = std::fopen(path.c_str(), "rb");
  if (!decoder->Input) {
    error = ApeErrorOpeningFile;
    return nullptr;
  }
  const ApeFileInfo& info = decoder->FileInfo;
  if (!ReadApeFileInfo(decoder->Input, decoder->FileInfo) ||
      !ApeFrameDecoder::Decodes(info.Version, info.CompressionLevel)) {
    error = ApeErrorInvalidFile;
    return nullptr;
  }
  decoder->Frames =
      std::make_unique<ApeFrameDecoder>(info.Version, info.CompressionLevel, info.BitsPerSample, info.Channels);
  decoder->MapFrames();
  error = ApeSuccess;
  return decoder;
}

// A seek entry is taken only where it lies inside the frame data and after the entries
// before it; one that does not (a damaged table) makes its own frame damaged, and the frame
// before it then runs to the next entry that does.
void ApeDecoder::MapFrames() {
  const ApeFileInfo& info = FileInfo;
  // The size comes from two 32-bit fields of the file: held to the file's own size, which
  // keeps a file cut short (the data ends past the file) and cannot overflow.
  DataEnd = info.FrameDataStart + std::clamp<int64_t>(info.FrameDataBytes, 0, info.FileBytes);
  const uint32_t count = info.TotalFrames;
  FrameStart.assign(count, -1);
  int64_t last = info.FrameDataStart - 1;
  for (uint32_t i = 0; i < count; ++i) {
    // The entries count from the APE header, past an ID3v2 tag in front.
    const int64_t at = info.SeekTable[i] + info.JunkBytes;
    if (at <= last || at >= DataEnd) continue;
    // An entry past the next one that fits is the wrong one of the two.
    if (i + 1 < count) {
      const int64_t next = info.SeekTable[i + 1] + info.JunkBytes;
      if (next > last && next < DataEnd && at >= next) continue;
    }
    FrameStart[i] = at;
    last = at;
  }
  // Headers before 3.98 do not say where the frame data ends: entries that run on in order
  // past the file's end tell a file cut short, whose last frames are missing, not damaged.
  if (info.HasDescriptor) return;
  int64_t next = INT64_MAX;
  for (uint32_t i = count; i-- > 0;) {
    const int64_t at = info.SeekTable[i] + info.JunkBytes;
    if (at < info.FileBytes || at >= next) break;
    FrameStart[i] = at;
    next = at;
  }
}

int ApeDecoder::Seek(int64_t block) {
  if (block < 0 || block > FileInfo.TotalBlocks) return ApeErrorBadParameter;
  Position = block;
  return ApeSuccess;
}

int ApeDecoder::GetData(uint8_t* buffer, int64_t blocks, int64_t& retrieved) {
  retrieved = 0;
  if (!buffer || blocks < 0) return ApeErrorBadParameter;
  const int align = FileInfo.BlockAlign();
  const int64_t perFrame = FileInfo.BlocksPerFrame;
  while (retrieved < blocks && Position < FileInfo.TotalBlocks) {
    const auto frame = static_cast<uint32_t>(Position / perFrame);
    if (PendingFrame != frame) {
      const int result = DecodeFrame(frame);
      if (result == ApeErrorDecodingFrame)
        Position = std::min<int64_t>(FileInfo.TotalBlocks, (int64_t{frame} + 1) * perFrame);
      if (result != ApeSuccess) return result;
    }
    const int64_t frameFirst = int64_t{frame} * perFrame;
    const int64_t frameEnd = frameFirst + static_cast<int64_t>(Pending.size()) / align;
    // Only a frame that the file's end cuts short holds fewer blocks than it covers.
    if (Position >= frameEnd) return ApeErrorReadingFile;
    const int64_t run = std::min(blocks - retrieved, frameEnd - Position);
    std::memcpy(buffer + retrieved * align, Pending.data() + (Position - frameFirst) * align,
                static_cast<size_t>(run * align));
    retrieved += run;
    Position += run;
  }
  return ApeSuccess;
}

int ApeDecoder::DecodeFrame(uint32_t frame) {
  const ApeFileInfo& info = FileInfo;
  PendingFrame = -1;
  const int64_t first = int64_t{frame} * info.BlocksPerFrame;
  const auto blocks = static_cast<int>(std::min<int64_t>(info.BlocksPerFrame, info.TotalBlocks - first));
  const int64_t begin = FrameStart[frame];
  if (begin < 0) return ApeErrorDecodingFrame;
  if (begin >= info.FileBytes) return ApeErrorReadingFile;
  int64_t end = DataEnd;
  for (uint32_t next = frame + 1; next < info.TotalFrames; ++next)
    if (FrameStart[next] >= 0) {
      // The word that holds the next frame's start belongs to both.
      end = info.FrameDataStart + ((FrameStart[next] - info.FrameDataStart + 3) & ~int64_t{3});
      break;
    }
  // A frame whose data runs past the file's end is cut short; without a descriptor the
  // data ends at the file's end, so the last frame's is.
  const bool cutShort = end > info.FileBytes || (!info.HasDescriptor && end == info.FileBytes);
  // Frames before 3.95 may read two bytes past their end, which the file need not hold.
  const int overread = info.Version < 3950 ? 4 : 0;
  Stream.Start(fileno(Input), info.FrameDataStart, begin, std::min(end + overread, info.FileBytes), overread);
  Pending.resize(static_cast<size_t>(blocks) * static_cast<size_t>(info.BlockAlign()));
  ApeFrameWatch watch;
  if (Watcher) watch = [this, first](int decoded) { return Watcher(first + decoded); };
  const ApeFrameResult result = Frames->Decode(Stream, blocks, Pending.data(), watch);
  if (result == ApeFrameResult::Sound) {
    PendingFrame = frame;
    return ApeSuccess;
  }
  if (result == ApeFrameResult::Stopped) return ApeErrorUserStopped;
  if (result != ApeFrameResult::Truncated || !cutShort) return ApeErrorDecodingFrame;
  // The blocks decoded before the bytes ran out are the source's audio: they are handed
  // out, and the file ends after them.
  Pending.resize(static_cast<size_t>(Frames->BlocksBeforeEnd()) * static_cast<size_t>(info.BlockAlign()));
  PendingFrame = frame;
  return ApeSuccess;
}

}  // namespace apecodec
