/* A stand-in for the APE codec library that decodes a made-up stream and "encodes" into a
   plain file, so a test can drive every path of the APE splitter: 10 s of 44100 Hz 16-bit
   stereo at level 4000, where block b holds the samples 2b and 2b + 1 (low 16 bits). The
   encoder writes "FAKE", the level (32-bit) and the PCM it was given.
   FAKE_MAC_START_FAILS set: StartW fails. FAKE_MAC_BAD_BLOCK=n: GetData fails on a range
   that holds block n. fake_mac_calls(name) counts the calls of an encoder function. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

/* Keeps just enough state to behave like a codec: a decoder is a block position that reading
   advances and seeking sets, an encoder is an open output file. An encoder goes through create,
   start, add data and then finish or kill, with destroy last in either case. Encoder calls also
   raise counters shared by the whole library, which a test reads by name and can set back to zero.
   Environment variables are read at the time of the call, so a test can switch failures on and off
   while the library stays loaded. */
#define EXPORT __attribute__((visibility("default")))

enum { Rate = 44100, Channels = 2, Bits = 16, Blocks = 441000, Level = 4000 };

typedef struct {
  /* The next block to read, from 0 to Blocks; Blocks itself means the end. */
  int position;
} Decoder;

typedef struct {
  FILE* file;
  /* Set only after the file is open and its header written; calloc leaves it 0 until then. */
  int started;
} Encoder;

static int creates, destroys, starts, adds, unstartedAdds, finishes, kills;

/* An unknown name gives -1, so a misspelt one can't pass for a function that was never called. */
EXPORT int fake_mac_calls(const char* name) {
  if (!strcmp(name, "Create")) return creates;
  if (!strcmp(name, "Destroy")) return destroys;
  if (!strcmp(name, "StartW")) return starts;
  if (!strcmp(name, "AddData")) return adds;
  if (!strcmp(name, "AddDataUnstarted")) return unstartedAdds;
  if (!strcmp(name, "Finish")) return finishes;
  if (!strcmp(name, "Kill")) return kills;
  return -1;
}

EXPORT void fake_mac_reset(void) { creates = destroys = starts = adds = unstartedAdds = finishes = kills = 0; }

EXPORT int VerifyFile(const char* path, int* percent, void (*progress)(int), int* kill, int quick) {
  (void)percent; (void)kill; (void)quick;
  if (progress) { progress(0); progress(50000); progress(100000); }
  return path ? 0 : -1;
}
EXPORT int VerifyFileW(const wchar_t* path, int* percent, void (*progress)(int), int* kill, int quick) {
  (void)percent; (void)kill; (void)quick;
  if (progress) { progress(0); progress(50000); progress(100000); }
  return path ? 0 : -1;
}
EXPORT int FillWaveFormatEx(void* format, int rate, int bits, int channels) {
  (void)rate; (void)bits; (void)channels;
  /* The caller's buffer must have room for 18 bytes. */
  memset(format, 0, 18);
  return 0;
}
EXPORT void* c_APEDecompress_Create(const char* path, int* error) { (void)path; if (error) *error = 1; return 0; }
EXPORT void* c_APEDecompress_CreateW(const wchar_t* path, int* error) {
  if (error) *error = 0;
  if (!path) return 0;
  /* The path is never opened, so the file need not exist. The zeroed decoder starts at block 0. */
  return calloc(1, sizeof(Decoder));
}
EXPORT void c_APEDecompress_Destroy(void* decoder) { free(decoder); }
EXPORT int c_APEDecompress_GetData(void* handle, char* buffer, int blocks, int* got) {
  Decoder* d = (Decoder*)handle;
  const char* bad = getenv("FAKE_MAC_BAD_BLOCK");
  int n = blocks;
  *got = 0;
  /* Cuts the read at the end: at position 440990 a request for 100 blocks gives 10. At the end it
     gives 0 blocks and still succeeds. */
  if (d->position + n > Blocks) n = Blocks - d->position;
  /* The range excludes its end: with n = 1000 from position 0, bad block 999 fails and 1000 does
     not. Failure leaves the position alone and the count at 0, so a repeated read fails again. */
  if (bad && d->position <= atoi(bad) && d->position + n > atoi(bad)) return 1003;
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < Channels; ++c) {
      /* Block 5 holds 10 and 11. Values wrap at 65536, so block 32768 starts again at 0. */
      const uint16_t v = (uint16_t)((d->position + i) * 2 + c);
      /* Low byte first whatever the host's byte order; each block takes 4 bytes of the buffer. */
      buffer[(i * Channels + c) * 2] = (char)(v & 0xFF);
      buffer[(i * Channels + c) * 2 + 1] = (char)(v >> 8);
    }
  }
  d->position += n;
  *got = n;
  return 0;
}
EXPORT int c_APEDecompress_Seek(void* handle, int block) {
  /* Seeking to Blocks is allowed, and the next read then returns 0 blocks. */
  if (block < 0 || block > Blocks) return 1;
  ((Decoder*)handle)->position = block;
  return 0;
}
EXPORT intptr_t c_APEDecompress_GetInfo(void* handle, int field, intptr_t a, intptr_t b) {
  (void)a; (void)b;
  switch (field) {
    case 1000: return 3990;
    case 1001: return Level;
    case 1003: return Rate;
    case 1004: return Bits;
    case 1005: return Bits / 8;
    case 1006: return Channels;
    case 1016: return Blocks;
    case 1018: return 900;
    /* The only field that uses the handle; it follows reads and seeks. */
    case 2000: return ((Decoder*)handle)->position;
    default: return -1;
  }
}
EXPORT void* c_APECompress_Create(int* error) {
  if (error) *error = 0;
  ++creates;
  return calloc(1, sizeof(Encoder));
}
EXPORT void c_APECompress_Destroy(void* handle) {
  Encoder* e = (Encoder*)handle;
  ++destroys;
  /* Closes a file that was neither finished nor killed. Those two clear the pointer, which
     prevents a second close here. */
  if (e && e->file) fclose(e->file);
  free(e);
}
static int StartFile(Encoder* e, const char* path, int level) {
  /* Counted before anything can fail, so failed attempts show too. Both start functions come
     through here and share the count "StartW". */
  ++starts;
  /* Being set is enough, even to an empty value. */
  if (getenv("FAKE_MAC_START_FAILS")) return 1;
  e->file = fopen(path, "wb");
  if (!e->file) return 1;
  fwrite("FAKE", 1, 4, e->file);
  /* Written in the host's byte order; the PCM follows at byte 8. */
  fwrite(&level, 4, 1, e->file);
  e->started = 1;
  return 0;
}
EXPORT int c_APECompress_Start(void* handle, const char* path, const void* format, int max, int level,
                               const void* header, int headerBytes) {
  (void)format; (void)max; (void)header; (void)headerBytes;
  return StartFile((Encoder*)handle, path, level);
}
EXPORT int c_APECompress_StartW(void* handle, const wchar_t* path, const void* format, int max, int level,
                                const void* header, int headerBytes) {
  char narrow[4096];
  size_t i = 0;
  (void)format; (void)max; (void)header; (void)headerBytes;
  /* Each wide character becomes one char, so the path has to be plain ASCII; it is cut at 4095
     characters. */
  for (; path[i] && i + 1 < sizeof narrow; ++i) narrow[i] = (char)path[i];
  narrow[i] = 0;
  return StartFile((Encoder*)handle, narrow, level);
}
EXPORT int c_APECompress_AddData(void* handle, unsigned char* data, int bytes) {
  Encoder* e = (Encoder*)handle;
  ++adds;
  if (!e->started) {
    /* Such a call counts under both "AddData" and "AddDataUnstarted". */
    ++unstartedAdds;
    return 1;
  }
  return fwrite(data, 1, (size_t)bytes, e->file) == (size_t)bytes ? 0 : 1;
}
EXPORT int c_APECompress_GetBufferBytesAvailable(void* encoder) { (void)encoder; return 0; }
EXPORT unsigned char* c_APECompress_LockBuffer(void* encoder, int* available) {
  (void)encoder;
  if (available) *available = 0;
  return 0;
}
EXPORT int c_APECompress_UnlockBuffer(void* encoder, int added, int process) {
  (void)encoder; (void)added; (void)process;
  return 0;
}
EXPORT int c_APECompress_Finish(void* handle, unsigned char* data, int bytes, int wavBytes) {
  Encoder* e = (Encoder*)handle;
  (void)data; (void)bytes; (void)wavBytes;
  ++finishes;
  if (!e->started) return 1;
  /* Closing flushes buffered data, so a write error may first appear here. */
  const int closed = fclose(e->file);
  e->file = 0;
  return closed == 0 ? 0 : 1;
}
EXPORT int c_APECompress_Kill(void* handle) {
  Encoder* e = (Encoder*)handle;
  ++kills;
  /* The partly written file stays on disk. */
  if (e->file) fclose(e->file);
  e->file = 0;
  return 0;
}
