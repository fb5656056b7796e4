#pragma once
// Musepack stream-version-7 files made bit by bit for the tests (no Debian tool writes this
// stream version), and a plain bit-string reading of such files that shares no code with
// the program.
//
// Silent frames decode: 8 zero bits (no resolution in the first band of either channel),
// then two one bits per further band up to the maximum band ("no change"). Marked frames
// do not decode: their lengths vary and are rarely a multiple of 32, and their first 24
// bits hold the frame's index, so a copy that moves or changes a bit shows. Sound frames
// decode to noise shaped band by band: every resolution, every scale-factor pattern,
// scale factors that step from the frame before and now and then jump, and bands that
// fall silent and come back, so a frame depends on the frames before it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mpcsynth {

struct Stream {
  int Frames = 40;
  int MaxBand = 31;
  bool Gapless = true;
  int LastSamples = 500;  // the header's last-frame length and the end field
  int RateIndex = 0;      // 0 44100, 1 48000, 2 37800, 3 32000 Hz
  bool MidSide = true;
  int Profile = 10;
  int MinorVersion = 0;
  int EncoderVersion = 116;
  int TitleGain = 0;
  int TitlePeak = 0;
  int AlbumGain = 0;
  int AlbumPeak = 0;
  int MaxLevel = 0;
  bool Marked = false;
  bool Sound = false;  // sound frames instead of silent ones
  // Sound frames: every band from the 8th up falls silent for this many frames at a time
  // and then sounds again, its scale factors going on from where they were; 0: never.
  int RestFrames = 0;
  uint32_t Seed = 1;
  int Garbled = -1;  // a frame whose bits are replaced by marked ones of the same length
  enum class ExtraFrame { Due, Never, Always };
  ExtraFrame Extra = ExtraFrame::Due;  // Due: true gapless and LastSamples + 481 > 1152
  bool EndField = true;
  int64_t HeaderFrames = -1;  // the header's frame count; -1: Frames
};

struct Built {
  std::vector<uint8_t> Bytes;
  std::vector<std::string> Frames;  // each frame's bits, '0' and '1'
  // Sound frames: each channel's last scale factor in each band after each frame, as made
  // (a garbled frame's are the ones it was made with).
  std::vector<std::array<std::array<int, 32>, 2>> Scales;
  std::string Extra;                // the uncounted frame after the end field; empty when none
};

Built Make(const Stream& stream);
// The bits of a silent frame for a maximum band.
std::string SilentFrame(int maxBand);
// Samples mpcdec decodes from a stream of `frames` frames.
int64_t DecodedSamples(int64_t frames, bool gapless, int lastSamples);

// A file read as the format lays it out: the header words, then frames, the end field and,
// where due, the completing frame. Ok is false when the bits run out first.
struct Listing {
  bool Ok = false;
  int Version = 0;
  int64_t HeaderFrames = 0;
  int MaxBand = 0;
  bool MidSide = false;
  int Profile = 0;
  int RateIndex = 0;
  int TitleGain = 0;
  int TitlePeak = 0;
  int AlbumGain = 0;
  int AlbumPeak = 0;
  int LastFrameLength = 0;
  bool Gapless = false;
  uint32_t LowBits = 0;  // the sixth word's low 20 bits
  int EncoderVersion = 0;
  std::vector<std::string> Frames;
  int EndField = -1;
  std::string Extra;
  int64_t StreamBytes = 0;  // bytes of header and bit stream, rounded up to whole words
};
// streamBytes: where the stream ends (before the tags); -1 reads to the file's end.
Listing List(const std::vector<uint8_t>& file, int64_t streamBytes = -1);

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts);

}  // namespace mpcsynth
