#pragma once
// One damaged stretch found by the frame walk: where a frame was expected and how far
// after that the next frame of the stream was found.
#include <cstdint>

struct MP3GapRecord {
  int FrameCount = 0;     // frames counted before the frame found after the gap
  int64_t Position = 0;   // byte where a frame was expected
  int64_t Bytes = 0;      // bytes skipped before the next frame
  double Time = 0.0;      // milliseconds of audio before the gap
};
