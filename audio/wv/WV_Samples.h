#pragma once
// Decoded samples as the PCM bytes of the file they came from, and the MD5 over them that
// WavPack files store.
#include <nettle/md5.h>

#include <cstddef>
#include <cstdint>

// How the original PCM bytes were laid out (the library's qualify-mode bits); 0 is WAVE's:
// little-endian, 8-bit unsigned, wider samples signed.
struct WV_ByteLayout {
  int BytesPerSample = 2;
  bool BigEndian = false;
  bool SignedBytes = false;
  bool UnsignedWords = false;
};

// Writes count samples into out (count x BytesPerSample bytes).
void PackToBytes(const WV_ByteLayout& layout, const int32_t* samples, size_t count, uint8_t* out);

class WV_Md5 {
public:
  WV_Md5() { Restart(); }
  void Restart() { md5_init(&State); }
  void Update(const uint8_t* bytes, size_t count) { md5_update(&State, count, bytes); }
  void Finish(uint8_t (&digest)[16]) { md5_digest(&State, 16, digest); }

private:
  md5_ctx State;
};
