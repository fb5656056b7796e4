/*
 * Runs a producer thread that unpacks samples into a ring of three chunks, which the caller takes
 * with Next and hands back with Release. Head, Filled, Done and Cancelled are guarded by Lock, and
 * Changed wakes either side; the decoding itself runs outside the lock.
 */
#include "audio/wv/WV_DecodeAhead.h"

#include <algorithm>

#include "baselib/files/CBinFile.h"

WV_DecodeAhead::WV_DecodeAhead(WavpackContext* decoder, const CBinFileReader* input, int channels,
                               uint32_t chunkSamples, int64_t total, std::atomic<int64_t>& position)
    : Decoder(decoder), Input(input), ChunkSamples(chunkSamples), Total(total), Position(position) {
  for (Chunk& chunk : Ring) chunk.Samples.resize(static_cast<size_t>(chunkSamples) * channels);
  Worker = std::thread([this] { Run(); });
}

WV_DecodeAhead::~WV_DecodeAhead() {
  {
    // Set under the lock so that the worker cannot miss it between testing its condition and going
    // to sleep.
    std::lock_guard<std::mutex> guard(Lock);
    Cancelled = true;
  }
  Changed.notify_all();
  Worker.join();
}

void WV_DecodeAhead::Run() {
  int64_t remaining = Total;
  while (remaining > 0) {
    Chunk* chunk;
    {
      std::unique_lock<std::mutex> guard(Lock);
      Changed.wait(guard, [this] { return Cancelled || Filled < Slots; });
      if (Cancelled) break;
      // With Head 2 and Filled 2 this is slot 1. Release raises Head and lowers Filled together,
      // so the choice stays right while decoding runs.
      chunk = &Ring[(Head + Filled) % Slots];
    }
    // The slot is the consumer's again only once it is counted as filled.
    const auto wanted = static_cast<uint32_t>(std::min<int64_t>(remaining, ChunkSamples));
    const int errorsBefore = WavpackGetNumErrors(Decoder);
    const uint32_t n = WavpackUnpackSamples(Decoder, chunk->Samples.data(), wanted);
    const int errors = WavpackGetNumErrors(Decoder) - errorsBefore;
    Position.store(Input->Tell());
    {
      std::lock_guard<std::mutex> guard(Lock);
      chunk->Count = n;
      chunk->Errors = errors;
      ++Filled;
    }
    Changed.notify_all();
    // The empty chunk is already published, so the consumer sees Count 0 before null.
    if (n == 0) break;
    remaining -= n;
  }
  {
    std::lock_guard<std::mutex> guard(Lock);
    Done = true;
  }
  Changed.notify_all();
}

// Does not advance: repeated calls give the same chunk until Release.
WV_DecodeAhead::Chunk* WV_DecodeAhead::Next() {
  std::unique_lock<std::mutex> guard(Lock);
  Changed.wait(guard, [this] { return Filled > 0 || Done; });
  return Filled > 0 ? &Ring[Head] : nullptr;
}

void WV_DecodeAhead::Release() {
  {
    std::lock_guard<std::mutex> guard(Lock);
    if (Filled == 0) return;
    Head = (Head + 1) % Slots;
    --Filled;
  }
  Changed.notify_all();
}
