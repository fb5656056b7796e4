#pragma once
// The encoder's extension of a Xing or Info header, in the layout that LAME writes and
// decoders read for gapless playback: it gives how many samples the encoder put before the
// audio and after it. A decoder that knows it drops those samples and its own delay, so
// the audio a player gives starts that many samples into the decode of the frames.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

struct MP3EncoderTag {
  static constexpr int Size = 36;
  // Samples a Layer III decoder's filter bank holds back before its first output.
  static constexpr int DecoderDelay = 529;

  std::array<uint8_t, Size> Bytes{};
  int EncoderDelay = 0;  // samples
  int Padding = 0;       // samples

  // Samples of the frames' decode that come before the first the player gives.
  int64_t Lead() const { return EncoderDelay + DecoderDelay; }
};

// The extension after the Xing or Info header fields at xingAt of a frame; none when the
// frame is too short or the bytes there do not name an encoder that writes one.
std::optional<MP3EncoderTag> FindEncoderTag(const uint8_t* frame, size_t frameSize, size_t xingAt);

// Writes tag at `at` of a Xing frame of an output that begins with the source's first
// frame: the source's delay, no padding (more may follow the output's frames in the
// source), musicBytes from the Xing frame to the end of the output's frames, no music
// checksum, and the extension's own checksum over the frame's bytes before it.
void PutEncoderTag(std::vector<uint8_t>& frame, size_t at, const MP3EncoderTag& tag, uint32_t musicBytes);
