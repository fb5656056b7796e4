#pragma once
// What a stream must share with the one a track began in for the track to go on into it.
#include <compare>
#include <cstdint>
#include <vector>

struct Audio_StreamParameters {
  uint32_t Format = 0;         // the format's own encoding code
  uint32_t SampleRate = 0;     // samples per second of one channel; 0 when unknown
  uint32_t Channels = 0;
  uint32_t BitsPerSample = 0;
  std::vector<uint8_t> Details;  // further bytes that must match (a header the output copies)

  bool operator==(const Audio_StreamParameters& other) const = default;
};
