// Encodes raw PCM (signed little-endian 16-bit) into a TTA file with our encoder, for
// comparing its speed with other TTA encoders on the same samples.
// Usage: korvalin_bench_tta_encode PCM CHANNELS RATE OUTPUT
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/tta/TTA_Encoder.h"
#include "baselib/files/CBinFile.h"
#include "platform/Unicode.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s PCM CHANNELS RATE OUTPUT\n", argv[0]);
    return 2;
  }
  const int channels = std::atoi(argv[2]);
  const uint32_t rate = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10));
  std::FILE* in = std::fopen(argv[1], "rb");
  if (!in || channels < 1) return 1;
  std::fseek(in, 0, SEEK_END);
  const long bytes = std::ftell(in);
  std::fseek(in, 0, SEEK_SET);
  const uint32_t samples = static_cast<uint32_t>(bytes / (2 * channels));
  auto out = CreateBinFileWriter(FileIO_PosixBuffered, 131072);
  if (!out->Open(FromUtf8(argv[4]), false)) return 1;
  try {
    TTALib::TTAEncoder encoder(out.get(), 1, static_cast<uint16_t>(channels), 16, rate, samples);
    std::vector<int16_t> block(size_t{65536} * static_cast<size_t>(channels));
    std::vector<int32_t> values(block.size());
    size_t got = 0;
    while ((got = std::fread(block.data(), 2 * static_cast<size_t>(channels), 65536, in)) > 0) {
      for (size_t i = 0; i < got * static_cast<size_t>(channels); ++i) values[i] = block[i];
      encoder.CompressBlock(values.data(), static_cast<uint32_t>(got));
    }
    encoder.Finish();
  } catch (const TTALib::TTAException& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::fclose(in);
  return out->Close() ? 0 : 1;
}
