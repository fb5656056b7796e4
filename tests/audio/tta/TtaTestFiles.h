#pragma once
// What the TTA tests share: decoding and encoding with our codec, the PCM ffmpeg gives for
// the same samples, and sources made with ffmpeg's TTA encoder at test time.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/tta/TTA_Format.h"

namespace ttatest {

namespace fs = std::filesystem;

struct Decoded {
  TTALib::TTAHeader Header;
  std::vector<int32_t> Values;  // Streams() values per sample
  uint32_t DamagedFrames = 0;
};

// A PCM header with these values.
TTALib::TTAHeader PcmHeader(uint32_t rate, uint16_t channels, uint16_t bits, uint32_t samples);
// Decodes the stream that starts at byte `offset` of the file.
Decoded DecodeWithOurs(const fs::path& file, int64_t offset = 0);
// Encodes the values into a new file at `out` with the header's parameters; the file's bytes.
std::vector<uint8_t> EncodeWithOurs(const fs::path& out, const TTALib::TTAHeader& header,
                                    const std::vector<int32_t>& values);

// The raw format ffmpeg decodes TTA of these bits into: u8, s16le or s32le.
std::string FfmpegRawFormat(int bits);
// The values as ffmpeg's raw output of them (unsigned 8-bit, 16-bit, or 24-bit shifted
// into 32).
std::vector<uint8_t> AsFfmpegPcm(int bits, const std::vector<int32_t>& values);

// One source made by ffmpeg's TTA encoder.
struct SourceSpec {
  std::string Name;
  std::string SampleFormat;  // u8, s16 or s32 (24 bits)
  int Channels = 2;
  int Rate = 44100;
  double Seconds = 2.5;
  std::string Signal = "pitch";  // "pitch" (tones over noise) or "white" (full-scale noise)
};

int BitsOf(const SourceSpec& spec);
// One ffmpeg command line that writes every source to its path in outs.
std::string FfmpegEncodeAllCommand(const std::vector<SourceSpec>& specs, const std::vector<fs::path>& outs);

}  // namespace ttatest
