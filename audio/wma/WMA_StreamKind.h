#pragma once
// What the streams of an ASF file hold, so that a file whose stream is not WMA audio is
// refused with its reason.
#include <cstdint>
#include <string>
#include <vector>

struct WMA_StreamKind {
  bool Audio = false;
  bool Video = false;
  uint16_t Codec = 0;  // the audio's wave format tag
};

// The kind named by a Stream Properties object (its type at byte 24, the audio's wave
// format tag at byte 78).
WMA_StreamKind StreamKindOf(const std::vector<uint8_t>& streamProperties);
// Empty when the streams are one stream of WMA audio (versions 1 and 2, Pro, Lossless);
// otherwise the reason why the file is not cut.
std::u16string WmaStreamRefusal(const std::vector<WMA_StreamKind>& streams);
