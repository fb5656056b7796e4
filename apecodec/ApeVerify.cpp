#include "apecodec/ApeVerify.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/md5.h>
#include <libavutil/mem.h>
}

#include "apecodec/ApeDecoder.h"
#include "apecodec/ApeErrors.h"

namespace apecodec {

namespace {

constexpr int Complete = 100000;

struct Md5Deleter {
  void operator()(AVMD5* md5) const { av_free(md5); }
};

bool AddFileBytes(AVMD5* md5, std::FILE* file, int64_t offset, int64_t bytes, const int* killFlag) {
  if (fseeko(file, offset, SEEK_SET) != 0) return false;
  std::vector<uint8_t> buffer(1 << 16);
  while (bytes > 0) {
    if (killFlag && *killFlag) return false;
    const size_t run = static_cast<size_t>(std::min<int64_t>(bytes, static_cast<int64_t>(buffer.size())));
    if (std::fread(buffer.data(), 1, run, file) != run) return false;
    av_md5_update(md5, buffer.data(), run);
    bytes -= static_cast<int64_t>(run);
  }
  return true;
}

// The stored MD5 covers the stored WAV header, the frame data and the terminating data,
// then the 24-byte header and the seek table.
int CheckMd5(const ApeFileInfo& info, std::FILE* file, const int* killFlag) {
  std::unique_ptr<AVMD5, Md5Deleter> md5(av_md5_alloc());
  if (!md5) return ApeErrorOutOfMemory;
  av_md5_init(md5.get());
  // Sizes a damaged descriptor states beyond the file cannot be read; checked before they
  // are added up, so a crafted one cannot overflow the sum.
  const auto withinFile = [&info](int64_t bytes) { return bytes >= 0 && bytes <= info.FileBytes; };
  if (!withinFile(info.WaveHeaderBytes) || !withinFile(info.FrameDataBytes) || !withinFile(info.TerminatingBytes))
    return ApeErrorReadingFile;
  const int64_t dataBytes = info.WaveHeaderBytes + info.FrameDataBytes + info.TerminatingBytes;
  // The decoder reads the same file through a buffer of its own: its position is kept.
  const off_t decoderPosition = ftello(file);
  const bool read = AddFileBytes(md5.get(), file, info.WaveHeaderStart, dataBytes, killFlag) &&
                    AddFileBytes(md5.get(), file, info.HeaderStart, 24, killFlag) &&
                    AddFileBytes(md5.get(), file, info.SeekTableStart, info.SeekTableBytes, killFlag);
  if (fseeko(file, decoderPosition, SEEK_SET) != 0 || !read)
    return killFlag && *killFlag ? ApeErrorUserStopped : ApeErrorReadingFile;
  uint8_t digest[16];
  av_md5_final(md5.get(), digest);
  return std::memcmp(digest, info.Md5, 16) == 0 ? ApeSuccess : ApeErrorChecksum;
}

void Report(int value, int* percentDone, ProgressCallback progress) {
  if (percentDone) *percentDone = value;
  if (progress) progress(value);
}

}  // namespace

int VerifyApeFile(const std::string& path, int* percentDone, ProgressCallback progress, const int* killFlag,
                  bool quick) {
  Report(0, percentDone, progress);
  int error = ApeSuccess;
  const std::unique_ptr<ApeDecoder> decoder = ApeDecoder::Open(path, error);
  if (!decoder) return error;
  const ApeFileInfo& info = decoder->Info();
  // Every frame first, so that damage is named by the frame that holds it. Progress and the
  // kill flag are looked at within frames too: a frame may hold a million blocks.
  int reported = 0;
  decoder->Watch([&](int64_t block) {
    // A report wherever the value moves: the caller's stop is looked at there.
    const auto value = static_cast<int>(block * Complete / std::max<int64_t>(1, info.TotalBlocks));
    if (value > reported) {
      reported = value;
      Report(value, percentDone, progress);
    }
    return killFlag && *killFlag;
  });
  if (!quick || !info.HasMd5()) {
    std::vector<uint8_t> buffer(static_cast<size_t>(info.BlocksPerFrame) * info.BlockAlign());
    int64_t done = 0;
    while (done < info.TotalBlocks) {
      if (killFlag && *killFlag) return ApeErrorUserStopped;
      int64_t got = 0;
      error = decoder->GetData(buffer.data(), info.BlocksPerFrame, got);
      if (error != ApeSuccess) return error;
      if (got == 0) return ApeErrorReadingFile;
      done += got;
      reported = static_cast<int>(done * Complete / info.TotalBlocks);
      Report(reported, percentDone, progress);
    }
  }
  if (info.HasMd5()) {
    error = CheckMd5(info, decoder->File(), killFlag);
    if (error != ApeSuccess) return error;
  }
  Report(Complete, percentDone, progress);
  return ApeSuccess;
}

}  // namespace apecodec
