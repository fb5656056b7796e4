// Our APE codec alone, for bench/run.sh ape: a whole file decoded (the output dropped), or
// raw PCM (signed little-endian 16-bit) encoded at a level.
// Usage: korvalin_bench_ape_codec decode FILE
//        korvalin_bench_ape_codec encode PCM CHANNELS RATE LEVEL OUTPUT
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "apecodec/ApeDecoder.h"
#include "apecodec/ApeEncoder.h"
#include "apecodec/ApeErrors.h"

namespace {

int Decode(const char* path) {
  int error = 0;
  auto decoder = apecodec::ApeDecoder::Open(path, error);
  if (!decoder) return 1;
  std::vector<uint8_t> buffer(size_t{32768} * static_cast<size_t>(decoder->Info().BlockAlign()));
  int64_t got = 0;
  do {
    if (decoder->GetData(buffer.data(), 32768, got) != apecodec::ApeSuccess) return 1;
  } while (got > 0);
  return 0;
}

int Encode(const char* pcmPath, int channels, int rate, int level, const char* output) {
  std::FILE* in = std::fopen(pcmPath, "rb");
  if (!in) return 1;
  apecodec::ApeEncoder encoder;
  const apecodec::ApeEncoderFormat format{rate, 16, channels};
  if (encoder.Start(output, format, -1, level, nullptr, -1) != apecodec::ApeSuccess) return 1;
  std::vector<uint8_t> buffer(131072);
  size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
    if (encoder.AddData(buffer.data(), static_cast<int64_t>(got)) != apecodec::ApeSuccess) return 1;
  std::fclose(in);
  return encoder.Finish(nullptr, 0, 0) == apecodec::ApeSuccess ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "decode") == 0) return Decode(argv[2]);
  if (argc == 7 && std::strcmp(argv[1], "encode") == 0)
    return Encode(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), argv[6]);
  std::fprintf(stderr, "usage: %s decode FILE | encode PCM CHANNELS RATE LEVEL OUTPUT\n", argv[0]);
  return 2;
}
