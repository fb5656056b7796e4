// Opens an audio file as the detection measures it (Open, then a quick Scan) and prints its
// length. With a delay in milliseconds, a stop is requested that long after the start, and
// the time from the request to the return is printed too.
// Usage: korvalin_bench_open AUDIO-FILE [stop-after-ms]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/AudioSplitterFactory.h"
#include "platform/Unicode.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s AUDIO-FILE [stop-after-ms]\n", argv[0]);
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  const std::u16string path = FromUtf8(argv[1]);
  const bool stopping = argc > 2;
  const auto stopAt = Clock::now() + std::chrono::milliseconds(stopping ? std::atol(argv[2]) : 0);
  auto reader = CreateSplitter(path, FileIO_PosixBuffered, FileIO_PosixBuffered, nullptr);
  if (!reader) {
    std::fprintf(stderr, "no reader for %s\n", argv[1]);
    return 1;
  }
  if (stopping) reader->OnStopRequest = [&] { return Clock::now() >= stopAt; };
  const bool opened = reader->Open(path);
  if (opened) reader->Scan(true);
  const auto end = Clock::now();
  std::printf("opened %d length_ms %.0f\n", opened ? 1 : 0, opened ? static_cast<double>(reader->GetDuration()) : 0.0);
  if (stopping) {
    const double late = std::chrono::duration<double, std::milli>(end - stopAt).count();
    std::printf("returned_after_stop_ms %.1f\n", late < 0 ? 0.0 : late);
  }
  return opened || stopping ? 0 : 1;
}
