// The library's C interface: the 19 functions the program resolves by name, and nothing
// else (libMACDll.map hides every other symbol). Decoding and verification are built; the
// encoder's functions answer that encoding is not available until the encoder joins.
#include <cstdint>
#include <cstring>
#include <new>

#include "apecodec/ApeDecoder.h"
#include "apecodec/ApeErrors.h"
#include "apecodec/ApeVerify.h"
#include "apecodec/ApeWidePath.h"

using apecodec::ApeDecoder;

namespace {

// GetInfo ids.
enum InfoId : int {
  InfoFileVersion = 1000,
  InfoCompressionLevel = 1001,
  InfoSampleRate = 1003,
  InfoBitsPerSample = 1004,
  InfoBytesPerSample = 1005,
  InfoChannels = 1006,
  InfoTotalBlocks = 1016,
  InfoAverageBitrate = 1018,
  InfoCurrentBlock = 2000,
};

void SetError(int* errorCode, int value) {
  if (errorCode) *errorCode = value;
}

void* CreateDecoder(const std::string& path, int* errorCode) {
  try {
    int error = apecodec::ApeSuccess;
    std::unique_ptr<ApeDecoder> decoder = ApeDecoder::Open(path, error);
    SetError(errorCode, error);
    return decoder.release();
  } catch (const std::bad_alloc&) {
    SetError(errorCode, apecodec::ApeErrorOutOfMemory);
    return nullptr;
  }
}

int Verify(const char* path, int* percentDone, void (*progress)(int), int* killFlag, int quick) {
  if (!path) return apecodec::ApeErrorBadParameter;
  try {
    return apecodec::VerifyApeFile(path, percentDone, progress, killFlag, quick != 0);
  } catch (const std::bad_alloc&) {
    return apecodec::ApeErrorOutOfMemory;
  }
}

// Kilobits per second over the whole file, as a listener reads a bit rate.
intptr_t AverageBitrate(const apecodec::ApeFileInfo& info) {
  if (info.TotalBlocks <= 0 || info.SampleRate <= 0) return 0;
  const double milliseconds = static_cast<double>(info.TotalBlocks) * 1000.0 / info.SampleRate;
  return static_cast<intptr_t>(static_cast<double>(info.FileBytes) * 8.0 / milliseconds);
}

}  // namespace

// The interface is all the library shows; everything else stays hidden.
#define APE_EXPORT __attribute__((visibility("default")))

extern "C" {

APE_EXPORT int VerifyFile(const char* path, int* percentDone, void (*progress)(int), int* killFlag, int quickVerify) {
  return Verify(path, percentDone, progress, killFlag, quickVerify);
}

APE_EXPORT int VerifyFileW(const wchar_t* path, int* percentDone, void (*progress)(int), int* killFlag, int quickVerify) {
  const auto utf8 = apecodec::WidePathToUtf8(path);
  if (!utf8) return apecodec::ApeErrorBadParameter;
  return Verify(utf8->c_str(), percentDone, progress, killFlag, quickVerify);
}

// A WAVEFORMATEX of integer PCM: 18 bytes, little-endian.
APE_EXPORT int FillWaveFormatEx(void* waveFormat, int sampleRate, int bitsPerSample, int channels) {
  if (!waveFormat || sampleRate <= 0 || channels < 1 || channels > 32 ||
      (bitsPerSample != 8 && bitsPerSample != 16 && bitsPerSample != 24 && bitsPerSample != 32))
    return apecodec::ApeErrorBadParameter;
  const uint32_t blockAlign = static_cast<uint32_t>(bitsPerSample / 8 * channels);
  const uint32_t values[] = {1, static_cast<uint32_t>(channels), static_cast<uint32_t>(sampleRate),
                             static_cast<uint32_t>(sampleRate) * blockAlign, blockAlign,
                             static_cast<uint32_t>(bitsPerSample), 0};
  const int sizes[] = {2, 2, 4, 4, 2, 2, 2};
  auto* out = static_cast<uint8_t*>(waveFormat);
  for (int field = 0; field < 7; ++field)
    for (int b = 0; b < sizes[field]; ++b) *out++ = static_cast<uint8_t>(values[field] >> (8 * b));
  return apecodec::ApeSuccess;
}

APE_EXPORT void* c_APEDecompress_Create(const char* path, int* errorCode) {
  if (!path) {
    SetError(errorCode, apecodec::ApeErrorBadParameter);
    return nullptr;
  }
  return CreateDecoder(path, errorCode);
}

APE_EXPORT void* c_APEDecompress_CreateW(const wchar_t* path, int* errorCode) {
  const auto utf8 = apecodec::WidePathToUtf8(path);
  if (!utf8) {
    SetError(errorCode, apecodec::ApeErrorBadParameter);
    return nullptr;
  }
  return CreateDecoder(*utf8, errorCode);
}

APE_EXPORT void c_APEDecompress_Destroy(void* decoder) { delete static_cast<ApeDecoder*>(decoder); }

APE_EXPORT int c_APEDecompress_GetData(void* decoder, char* buffer, int blocks, int* retrieved) {
  if (retrieved) *retrieved = 0;
  if (!decoder || !buffer || blocks < 0) return apecodec::ApeErrorBadParameter;
  int64_t got = 0;
  int result = apecodec::ApeErrorOutOfMemory;
  try {
    result = static_cast<ApeDecoder*>(decoder)->GetData(reinterpret_cast<uint8_t*>(buffer), blocks, got);
  } catch (const std::bad_alloc&) {
  }
  if (retrieved) *retrieved = static_cast<int>(got);
  return result;
}

APE_EXPORT int c_APEDecompress_Seek(void* decoder, int blockOffset) {
  if (!decoder) return apecodec::ApeErrorBadParameter;
  return static_cast<ApeDecoder*>(decoder)->Seek(blockOffset);
}

APE_EXPORT intptr_t c_APEDecompress_GetInfo(void* decoder, int field, intptr_t, intptr_t) {
  if (!decoder) return -1;
  const ApeDecoder& d = *static_cast<ApeDecoder*>(decoder);
  const apecodec::ApeFileInfo& info = d.Info();
  switch (field) {
    case InfoFileVersion: return info.Version;
    case InfoCompressionLevel: return info.CompressionLevel;
    case InfoSampleRate: return info.SampleRate;
    case InfoBitsPerSample: return info.BitsPerSample;
    case InfoBytesPerSample: return info.BytesPerSample();
    case InfoChannels: return info.Channels;
    case InfoTotalBlocks: return static_cast<intptr_t>(info.TotalBlocks);
    case InfoAverageBitrate: return AverageBitrate(info);
    case InfoCurrentBlock: return static_cast<intptr_t>(d.CurrentBlock());
    default: return -1;
  }
}

// ---- Encoding: not in this version of the library. Each call fails cleanly.

APE_EXPORT void* c_APECompress_Create(int* errorCode) {
  SetError(errorCode, apecodec::ApeErrorNotAvailable);
  return nullptr;
}

APE_EXPORT void c_APECompress_Destroy(void*) {}

APE_EXPORT int c_APECompress_Start(void*, const char*, const void*, int, int, const void*, int) {
  return apecodec::ApeErrorNotAvailable;
}

APE_EXPORT int c_APECompress_StartW(void*, const wchar_t*, const void*, int, int, const void*, int) {
  return apecodec::ApeErrorNotAvailable;
}

APE_EXPORT int c_APECompress_AddData(void*, unsigned char*, int) { return apecodec::ApeErrorNotAvailable; }

APE_EXPORT int c_APECompress_GetBufferBytesAvailable(void*) { return 0; }

APE_EXPORT unsigned char* c_APECompress_LockBuffer(void*, int* bytesAvailable) {
  if (bytesAvailable) *bytesAvailable = 0;
  return nullptr;
}

APE_EXPORT int c_APECompress_UnlockBuffer(void*, int, int) { return apecodec::ApeErrorNotAvailable; }

APE_EXPORT int c_APECompress_Finish(void*, unsigned char*, int, int) { return apecodec::ApeErrorNotAvailable; }

APE_EXPORT int c_APECompress_Kill(void*) { return apecodec::ApeErrorNotAvailable; }

}  // extern "C"
