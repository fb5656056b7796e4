#pragma once
// The VBRI header that some encoders put in the first frame of a variable-bit-rate
// stream: "VBRI" 32 bytes after the four header bytes.
#include <cstddef>
#include <cstdint>

class CVbriHeader {
public:
  static constexpr int TagOffset = 36;

  // True when the frame's bytes hold "VBRI" at TagOffset.
  static bool Find(const uint8_t* frame, size_t size);
  // The number of frames the header gives; -1 when the frame is too short to hold it.
  static int64_t FrameCount(const uint8_t* frame, size_t size);
};
