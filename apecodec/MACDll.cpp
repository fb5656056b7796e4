// The library's C interface: the 19 functions the program resolves by name, and nothing
// else (libMACDll.map hides every other symbol): decoding, verification and encoding.
#include <cstdint>
#include <cstring>
#include <new>

#include "apecodec/ApeDecoder.h"
#include "apecodec/ApeEncoder.h"
#include "apecodec/ApeErrors.h"
#include "apecodec/ApeVerify.h"
#include "apecodec/ApeWidePath.h"

using apecodec::ApeDecoder;
using apecodec::ApeEncoder;

namespace {

// GetInfo ids.
enum InfoId : int {
  // Callers pass these numbers to c_APEDecompress_GetInfo as plain ints, so they belong to the
  // binary interface and must keep their values.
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

// Opens the file and hands the decoder over as a raw pointer, which the caller must give back to
// c_APEDecompress_Destroy. An allocation failure becomes an error code here, because a C caller
// cannot catch a C++ exception.
void* CreateDecoder(const std::string& path, int* errorCode) {
  try {
    int error = apecodec::ApeSuccess;
    std::unique_ptr<ApeDecoder> decoder = ApeDecoder::Open(path, error);
    SetError(errorCode, error);
    // Releasing an empty pointer yields null, so a failed open needs no branch of its own.
    return decoder.release();
  } catch (const std::bad_alloc&) {
    SetError(errorCode, apecodec::ApeErrorOutOfMemory);
    return nullptr;
  }
}

// Both VerifyFile exports end here with a narrow path. The null test must come before the call,
// since building a std::string from a null pointer is undefined.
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
  // Leaving early on a zero block count or rate keeps the divisions below away from zero.
  if (info.TotalBlocks <= 0 || info.SampleRate <= 0) return 0;
  const double milliseconds = static_cast<double>(info.TotalBlocks) * 1000.0 / info.SampleRate;
  // Bits per millisecond equal kilobits per second: 441000 blocks at 44100 Hz last 10000 ms, so a
  // file of 1000000 bytes gives 800. The cast drops the fraction.
  return static_cast<intptr_t>(static_cast<double>(info.FileBytes) * 8.0 / milliseconds);
}

// An encoder call whose memory ran out fails; the encoder is then unusable.
template <typename Call>
int Guarded(Call call) {
  // The call runs inside the try block, so bad_alloc ends here as a return value; an exception of
  // another type would still pass through.
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return apecodec::ApeErrorOutOfMemory;
  }
}

// The common part of both Start exports, which have already dealt with a null path. The wave
// format is parsed before the encoder is touched, so a rejected format leaves the encoder as it
// was.
int StartEncoder(void* encoder, const std::string& path, const void* waveFormat, int maxAudioBytes, int level,
                 const void* header, int headerBytes) {
  apecodec::ApeEncoderFormat format;
  if (!encoder || !ApeEncoder::ReadWaveFormat(waveFormat, format)) return apecodec::ApeErrorBadParameter;
  return Guarded([&] {
    return static_cast<ApeEncoder*>(encoder)->Start(path, format, maxAudioBytes, level,
                                                    static_cast<const uint8_t*>(header), headerBytes);
  });
}

}  // namespace

// The interface is all the library shows; everything else stays hidden.
#define APE_EXPORT __attribute__((visibility("default")))

extern "C" {

APE_EXPORT int VerifyFile(const char* path, int* percentDone, void (*progress)(int), int* killFlag, int quickVerify) {
  return Verify(path, percentDone, progress, killFlag, quickVerify);
}

// A path that cannot be converted is reported as a bad parameter before any file is opened. The
// utf8 object must outlive the Verify call, which reads its characters through c_str().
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
  // Bytes in one block, a sample for each channel: 16 bits in stereo give 4, and at 44100 Hz the
  // byte rate two fields later becomes 176400.
  const uint32_t blockAlign = static_cast<uint32_t>(bitsPerSample / 8 * channels);
  // The order is that of the structure: format tag, channels, sample rate, byte rate, block size,
  // bits per sample and the size of the extra data. It must stay in step with the widths in sizes.
  const uint32_t values[] = {1, static_cast<uint32_t>(channels), static_cast<uint32_t>(sampleRate),
                             static_cast<uint32_t>(sampleRate) * blockAlign, blockAlign,
                             static_cast<uint32_t>(bitsPerSample), 0};
  const int sizes[] = {2, 2, 4, 4, 2, 2, 2};
  auto* out = static_cast<uint8_t*>(waveFormat);
  // Writing byte by byte, lowest first, makes the result independent of the host's byte order and
  // of structure padding. The rate 44100 (0xAC44) is stored as 44 AC 00 00. The caller's buffer
  // must have room for all 18 bytes.
  for (int field = 0; field < 7; ++field)
    for (int b = 0; b < sizes[field]; ++b) *out++ = static_cast<uint8_t>(values[field] >> (8 * b));
  return apecodec::ApeSuccess;
}

// The result is an opaque handle that the other c_APEDecompress functions cast back without a
// check, so an encoder handle must not be passed to them.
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

// Deleting null does nothing, so the result of a failed create may be passed in. A handle is dead
// after this call.
APE_EXPORT void c_APEDecompress_Destroy(void* decoder) { delete static_cast<ApeDecoder*>(decoder); }

// The size is counted in blocks, not bytes, so the buffer needs blocks times the bytes of one
// block: 1000 blocks of 16-bit stereo take 4000 bytes.
APE_EXPORT int c_APEDecompress_GetData(void* decoder, char* buffer, int blocks, int* retrieved) {
  // Cleared before the parameter check, so a rejected call does not leave an old count with the
  // caller.
  if (retrieved) *retrieved = 0;
  if (!decoder || !buffer || blocks < 0) return apecodec::ApeErrorBadParameter;
  int64_t got = 0;
  // This preset is what the empty catch below relies on: when GetData throws, the assignment never
  // happens and the out-of-memory code is returned.
  int result = apecodec::ApeErrorOutOfMemory;
  try {
    result = static_cast<ApeDecoder*>(decoder)->GetData(reinterpret_cast<uint8_t*>(buffer), blocks, got);
  } catch (const std::bad_alloc&) {
  }
  // Stored on failure too, so the caller learns of blocks that were counted before the error.
  if (retrieved) *retrieved = static_cast<int>(got);
  return result;
}

APE_EXPORT int c_APEDecompress_Seek(void* decoder, int blockOffset) {
  if (!decoder) return apecodec::ApeErrorBadParameter;
  return static_cast<ApeDecoder*>(decoder)->Seek(blockOffset);
}

// Everything is returned as one integer, and -1 marks a null handle or an unknown id. The two
// unnamed parameters are ignored but remain part of the signature that callers use.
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

// ---- Encoding.

APE_EXPORT void* c_APECompress_Create(int* errorCode) {
  // The nothrow form returns null when the object cannot be allocated, and the next line turns
  // that into the error code.
  auto* encoder = new (std::nothrow) ApeEncoder();
  SetError(errorCode, encoder ? apecodec::ApeSuccess : apecodec::ApeErrorOutOfMemory);
  return encoder;
}

// As with the decoder, null is accepted and the handle must not be used afterwards.
APE_EXPORT void c_APECompress_Destroy(void* encoder) { delete static_cast<ApeEncoder*>(encoder); }

APE_EXPORT int c_APECompress_Start(void* encoder, const char* path, const void* waveFormat, int maxAudioBytes,
                                   int level, const void* header, int headerBytes) {
  if (!path) return apecodec::ApeErrorBadParameter;
  return StartEncoder(encoder, path, waveFormat, maxAudioBytes, level, header, headerBytes);
}

// Differs from the narrow form only in converting the path first; a null path is caught by the
// conversion, which returns an empty optional for it.
APE_EXPORT int c_APECompress_StartW(void* encoder, const wchar_t* path, const void* waveFormat, int maxAudioBytes,
                                    int level, const void* header, int headerBytes) {
  const auto utf8 = apecodec::WidePathToUtf8(path);
  if (!utf8) return apecodec::ApeErrorBadParameter;
  return StartEncoder(encoder, *utf8, waveFormat, maxAudioBytes, level, header, headerBytes);
}

APE_EXPORT int c_APECompress_AddData(void* encoder, unsigned char* data, int bytes) {
  if (!encoder) return apecodec::ApeErrorBadParameter;
  return Guarded([&] { return static_cast<ApeEncoder*>(encoder)->AddData(data, bytes); });
}

// A null handle reads as no room at all, since this function has no way to return an error code.
APE_EXPORT int c_APECompress_GetBufferBytesAvailable(void* encoder) {
  if (!encoder) return 0;
  return static_cast<int>(static_cast<ApeEncoder*>(encoder)->BufferBytesAvailable());
}

// Lends the encoder's own buffer for direct writing; the bytes written are then declared through
// c_APECompress_UnlockBuffer. With a null handle the result is null and the available count is 0.
APE_EXPORT unsigned char* c_APECompress_LockBuffer(void* encoder, int* bytesAvailable) {
  int64_t available = 0;
  unsigned char* buffer = encoder ? static_cast<ApeEncoder*>(encoder)->LockBuffer(available) : nullptr;
  if (bytesAvailable) *bytesAvailable = static_cast<int>(available);
  return buffer;
}

// bytesAdded tells how much was written into the locked buffer. The call is guarded because it may
// run out of memory just as AddData may.
APE_EXPORT int c_APECompress_UnlockBuffer(void* encoder, int bytesAdded, int process) {
  if (!encoder) return apecodec::ApeErrorBadParameter;
  return Guarded([&] { return static_cast<ApeEncoder*>(encoder)->UnlockBuffer(bytesAdded, process != 0); });
}

APE_EXPORT int c_APECompress_Finish(void* encoder, unsigned char* terminating, int terminatingBytes,
                                    int wavTerminatingBytes) {
  if (!encoder) return apecodec::ApeErrorBadParameter;
  return Guarded([&] {
    return static_cast<ApeEncoder*>(encoder)->Finish(terminating, terminatingBytes, wavTerminatingBytes);
  });
}

// Success here says only that the handle was not null. The encoder object still exists and must be
// destroyed separately.
APE_EXPORT int c_APECompress_Kill(void* encoder) {
  if (!encoder) return apecodec::ApeErrorBadParameter;
  static_cast<ApeEncoder*>(encoder)->Kill();
  return apecodec::ApeSuccess;
}

}  // extern "C"
