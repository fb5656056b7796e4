#pragma once
// A Xing frame being written: a frame of the stream's kind that carries no audio, only the
// stream's frame count, byte count and seek table, so that players know the length of a
// variable-bit-rate track.
#include <cstdint>
#include <vector>

struct XingFrame {
  static constexpr uint32_t FramesFlag = 1;
  static constexpr uint32_t BytesFlag = 2;
  static constexpr uint32_t TocFlag = 4;
  static constexpr uint32_t QualityFlag = 8;
  static constexpr int TocSize = 100;

  uint8_t HasFrames = 0;
  uint8_t HasBytes = 0;
  uint8_t HasToc = 0;
  uint8_t HasQuality = 0;
  uint32_t Header = 0;   // the frame's header
  int WriteOffset = 0;   // where the next field goes in Data
  int Size = 0;          // bytes of the whole frame
  std::vector<uint8_t> Data;  // the frame; empty when it could not be had
};
