/* A stand-in for the APE codec library's C interface: every function the program resolves,
   doing nothing. VerifyFile and VerifyFileW answer so that a test can tell which one ran and
   what path it was given. */
#include <stdint.h>
#include <string.h>
#include <wchar.h>

/* Answers each codec call with a fixed value and keeps no state, so calls may come in any order
   and none depends on an earlier one. Creating a decoder or an encoder yields no handle and error
   1, and starting a compression returns 1. The remaining calls return 0 or do nothing, and output
   counts are set to 0. Two build macros leave out one function each, which gives a library that
   lacks that symbol. */
#define EXPORT __attribute__((visibility("default")))

/* 1 when the 8-bit path is "/x/é.ape" in UTF-8, 2 for any other path, -2 without one. */
EXPORT int VerifyFile(const char* path, int* percent, void (*progress)(int), int* kill, int quick) {
  (void)percent; (void)progress; (void)kill; (void)quick;
  if (!path) return -2;
  /* The bytes C3 A9 are é in UTF-8. The same path in Latin-1 has the single byte E9 there and
     gives 2, so the result shows how the caller encoded the name. */
  return strcmp(path, "/x/\xC3\xA9.ape") == 0 ? 1 : 2;
}

#ifndef FAKE_MAC_NO_VERIFYFILEW
/* With FAKE_MAC_NO_VERIFYFILEW defined the symbol is absent, and a lookup by name finds only
   VerifyFile. The answer 3 differs from each result of VerifyFile, so it identifies this function
   whatever the path. */
EXPORT int VerifyFileW(const wchar_t* path, int* percent, void (*progress)(int), int* kill, int quick) {
  (void)path; (void)percent; (void)progress; (void)kill; (void)quick;
  return 3;
}
#endif

EXPORT int FillWaveFormatEx(void* format, int rate, int bits, int channels) {
  (void)format; (void)rate; (void)bits; (void)channels;
  return 0;
}
/* The null result comes with error 1, and the error pointer itself may be null. */
EXPORT void* c_APEDecompress_Create(const char* path, int* error) { (void)path; if (error) *error = 1; return 0; }
EXPORT void* c_APEDecompress_CreateW(const wchar_t* path, int* error) { (void)path; if (error) *error = 1; return 0; }
EXPORT void c_APEDecompress_Destroy(void* decoder) { (void)decoder; }
EXPORT int c_APEDecompress_GetData(void* decoder, char* buffer, int blocks, int* got) {
  (void)decoder; (void)buffer; (void)blocks;
  if (got) *got = 0;
  return 0;
}
EXPORT int c_APEDecompress_Seek(void* decoder, int block) { (void)decoder; (void)block; return 0; }
EXPORT intptr_t c_APEDecompress_GetInfo(void* decoder, int field, intptr_t a, intptr_t b) {
  (void)decoder; (void)field; (void)a; (void)b;
  return 0;
}
EXPORT void* c_APECompress_Create(int* error) { if (error) *error = 1; return 0; }
EXPORT void c_APECompress_Destroy(void* encoder) { (void)encoder; }
EXPORT int c_APECompress_Start(void* encoder, const char* path, const void* format, int max, int level,
                               const void* header, int headerBytes) {
  (void)encoder; (void)path; (void)format; (void)max; (void)level; (void)header; (void)headerBytes;
  return 1;
}
EXPORT int c_APECompress_StartW(void* encoder, const wchar_t* path, const void* format, int max, int level,
                                const void* header, int headerBytes) {
  (void)encoder; (void)path; (void)format; (void)max; (void)level; (void)header; (void)headerBytes;
  return 1;
}
EXPORT int c_APECompress_AddData(void* encoder, unsigned char* data, int bytes) {
  (void)encoder; (void)data; (void)bytes;
  return 0;
}
EXPORT int c_APECompress_GetBufferBytesAvailable(void* encoder) { (void)encoder; return 0; }
EXPORT unsigned char* c_APECompress_LockBuffer(void* encoder, int* available) {
  (void)encoder;
  /* A null buffer goes with an available size of 0, so a caller that reads the size has nothing to
     write. */
  if (available) *available = 0;
  return 0;
}
EXPORT int c_APECompress_UnlockBuffer(void* encoder, int added, int process) {
  (void)encoder; (void)added; (void)process;
  return 0;
}
EXPORT int c_APECompress_Finish(void* encoder, unsigned char* data, int bytes, int wavBytes) {
  (void)encoder; (void)data; (void)bytes; (void)wavBytes;
  return 0;
}
#ifndef FAKE_MAC_NO_COMPRESS_KILL
EXPORT int c_APECompress_Kill(void* encoder) { (void)encoder; return 0; }
#endif
