#pragma once
// The bytes of the frame being read. They are fetched from the input in runs ahead of the
// reader; when the frame's end is known, the bytes past it are given back (the input is
// moved back to just after the frame), so the next frame is read from its first byte.
#include <cstddef>
#include <cstdint>
#include <vector>

class CBinFileReader;

class FLAC_FrameBuffer {
public:
  // Bytes kept allocated after the data, so that 64-bit loads near its end stay inside the
  // buffer (what they read there is never taken for data).
  static constexpr size_t Slack = 16;
  // The first fetch of a frame; each further one doubles what is held, so a small frame
  // costs one small read and a large one a few.
  static constexpr size_t FirstFetch = 256;
  // No frame that a valid header describes is larger (65535 samples, 8 channels of 33 bits).
  static constexpr size_t HardCap = 4u << 20;

  FLAC_FrameBuffer(size_t initialSize, size_t cap);

  // Empties the buffer; its first byte will be the input's byte at `position`.
  bool Start(CBinFileReader* input, int64_t position);
  // Fetches until at least `bytes` bytes are held; false when the input ends first or the
  // cap forbids holding that many.
  bool Need(size_t bytes);
  // Gives back every byte after the first `keep`: the input moves to just after them.
  bool Keep(size_t keep);

  const uint8_t* Data() const { return Bytes.data(); }
  uint8_t* Data() { return Bytes.data(); }
  size_t Filled() const { return FilledBytes; }
  int64_t StartPosition() const { return Origin; }
  size_t Cap() const { return CapBytes; }
  // True when the input has nothing more after the bytes held.
  bool AtEnd() const { return InputEnded; }

private:
  bool Grow(size_t bytes);

  std::vector<uint8_t> Bytes;  // FilledBytes of data, then at least Slack bytes
  size_t FilledBytes = 0;
  size_t CapBytes;
  CBinFileReader* Input = nullptr;
  int64_t Origin = 0;
  bool InputEnded = false;
};
