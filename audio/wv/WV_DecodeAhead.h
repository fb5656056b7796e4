#pragma once
// Decodes a stretch of a WavPack stream on a thread of its own, a few chunks ahead of the
// encoder that consumes them, so that decoding and encoding a track run side by side.
// Only this object's thread touches the decoder and the input file while it lives.
#include <wavpack/wavpack.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class CBinFileReader;

class WV_DecodeAhead {
public:
  struct Chunk {
    std::vector<int32_t> Samples;
    uint32_t Count = 0;  // samples per channel; 0: the stream ended or failed
    int Errors = 0;      // blocks that failed their checks in it (they decode as silence)
  };

  // Decodes total samples per channel from the decoder's position in chunks of chunkSamples;
  // position follows the input's byte position for progress reports.
  WV_DecodeAhead(WavpackContext* decoder, const CBinFileReader* input, int channels, uint32_t chunkSamples,
                 int64_t total, std::atomic<int64_t>& position);
  // Stops the thread and waits for it.
  ~WV_DecodeAhead();
  WV_DecodeAhead(const WV_DecodeAhead&) = delete;
  WV_DecodeAhead& operator=(const WV_DecodeAhead&) = delete;

  // The next decoded chunk, waiting for it; null once the stretch is done. A chunk with
  // Count 0 means the stream gave no more samples. Valid until Release.
  Chunk* Next();
  void Release();

private:
  static constexpr size_t Slots = 3;
  void Run();

  WavpackContext* Decoder;
  const CBinFileReader* Input;
  const uint32_t ChunkSamples;
  const int64_t Total;
  std::atomic<int64_t>& Position;

  std::array<Chunk, Slots> Ring;
  size_t Head = 0;    // the next chunk to consume
  size_t Filled = 0;  // chunks decoded and not yet released
  bool Done = false;
  bool Cancelled = false;
  std::mutex Lock;
  std::condition_variable Changed;
  std::thread Worker;
};
