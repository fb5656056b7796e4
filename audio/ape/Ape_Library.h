#pragma once
// The Monkey's Audio codec library, which decodes, verifies and encodes APE files. It is
// loaded once at start from an absolute path only: beside the program first, then the
// configured path; never from the current folder, a sheet's folder or the loader's search
// path. APE is offered only when every function the program needs was found.
#include <cstdint>
#include <string>
#include <string_view>

using APE_DECOMPRESS_HANDLE = void*;
using APE_COMPRESS_HANDLE = void*;
// The library's wide path character.
using ApeChar = wchar_t;
// Verification progress: the percentage done in thousandths (0 to 100000).
using ApeProgressCallback = void (*)(int percentDone);

struct ApeLibraryFunctions {
  int (*VerifyFile)(const char* path, int* percentageDone, ApeProgressCallback progress, int* killFlag,
                    int quickVerify) = nullptr;
  int (*VerifyFileW)(const ApeChar* path, int* percentageDone, ApeProgressCallback progress, int* killFlag,
                     int quickVerify) = nullptr;
  int (*FillWaveFormatEx)(void* waveFormat, int sampleRate, int bitsPerSample, int channels) = nullptr;
  APE_DECOMPRESS_HANDLE (*c_APEDecompress_Create)(const char* path, int* errorCode) = nullptr;
  APE_DECOMPRESS_HANDLE (*c_APEDecompress_CreateW)(const ApeChar* path, int* errorCode) = nullptr;
  void (*c_APEDecompress_Destroy)(APE_DECOMPRESS_HANDLE decoder) = nullptr;
  int (*c_APEDecompress_GetData)(APE_DECOMPRESS_HANDLE decoder, char* buffer, int blocks, int* retrieved) = nullptr;
  int (*c_APEDecompress_Seek)(APE_DECOMPRESS_HANDLE decoder, int blockOffset) = nullptr;
  intptr_t (*c_APEDecompress_GetInfo)(APE_DECOMPRESS_HANDLE decoder, int field, intptr_t param1,
                                      intptr_t param2) = nullptr;
  APE_COMPRESS_HANDLE (*c_APECompress_Create)(int* errorCode) = nullptr;
  void (*c_APECompress_Destroy)(APE_COMPRESS_HANDLE encoder) = nullptr;
  int (*c_APECompress_Start)(APE_COMPRESS_HANDLE encoder, const char* path, const void* waveFormat,
                             int maxAudioBytes, int compressionLevel, const void* headerData,
                             int headerBytes) = nullptr;
  int (*c_APECompress_StartW)(APE_COMPRESS_HANDLE encoder, const ApeChar* path, const void* waveFormat,
                              int maxAudioBytes, int compressionLevel, const void* headerData,
                              int headerBytes) = nullptr;
  int (*c_APECompress_AddData)(APE_COMPRESS_HANDLE encoder, unsigned char* data, int bytes) = nullptr;
  int (*c_APECompress_GetBufferBytesAvailable)(APE_COMPRESS_HANDLE encoder) = nullptr;
  unsigned char* (*c_APECompress_LockBuffer)(APE_COMPRESS_HANDLE encoder, int* bytesAvailable) = nullptr;
  int (*c_APECompress_UnlockBuffer)(APE_COMPRESS_HANDLE encoder, int bytesAdded, int process) = nullptr;
  int (*c_APECompress_Finish)(APE_COMPRESS_HANDLE encoder, unsigned char* terminatingData, int terminatingBytes,
                              int wavTerminatingBytes) = nullptr;
  int (*c_APECompress_Kill)(APE_COMPRESS_HANDLE encoder) = nullptr;
};

// The library's file name beside the program.
inline constexpr char16_t ApeLibraryFileName[] = u"libMACDll.so";

// Where the library may also be found: an absolute path of the library file (a relative
// path is never used). Set before LoadApeLibrary.
void SetApeLibraryPath(std::u16string_view path);
// Loads the library from the program's folder, else from the configured path, and
// resolves its functions. When VerifyFileW is missing, a wrapper that passes the path as
// UTF-8 to VerifyFile takes its place. True when APE can be offered. Loading again first
// unloads.
bool LoadApeLibrary();
// As LoadApeLibrary, with the program's folder given (empty: none).
bool LoadApeLibraryFrom(std::u16string_view programFolder, std::u16string_view configuredPath);
// Frees the library; nothing when none is loaded.
void UnloadApeLibrary();
bool IsApeLibraryLoaded();
// The functions; every one is null while the library is not loaded.
const ApeLibraryFunctions& ApeLibrary();
// The file the library was loaded from; empty when none is loaded.
std::u16string ApeLibraryLoadedPath();
