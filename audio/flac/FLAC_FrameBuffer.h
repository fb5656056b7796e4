#pragma once
// The bytes of the frame being read, seen through a run of the input read ahead of it.
// The run is fetched in large pieces, so that a frame usually costs no read of its own,
// and the next frame is served from the same run: giving back the bytes past a frame's end
// only moves the input back to just after the frame. The run mirrors the file, which does
// not change while it is open; Forget drops it when another file is opened.
#include <cstddef>
#include <cstdint>
#include <vector>

class CBinFileReader;

class FLAC_FrameBuffer {
public:
  // Bytes kept allocated after the data, so that 64-bit loads near its end stay inside the
  // buffer (what they read there is never taken for data).
  static constexpr size_t Slack = 16;
  // No frame that a valid header describes is larger (65535 samples, 8 channels of 33 bits).
  static constexpr size_t HardCap = 4u << 20;

  // runSize: the bytes read ahead at most, unless a larger frame needs more (up to cap).
  FLAC_FrameBuffer(size_t runSize, size_t cap);

  // Empties the frame; its first byte will be the input's byte at `position`.
  bool Start(CBinFileReader* input, int64_t position);
  // Fetches until at least `bytes` bytes of the frame are held; false when the input ends
  // first or the cap forbids holding that many.
  bool Need(size_t bytes);
  // Keeps the first `keep` bytes of the frame: the input moves to just after them.
  bool Keep(size_t keep);
  // Drops what was read ahead (the input is another file now).
  void Forget();

  const uint8_t* Data() const { return Bytes.data() + FrameAt; }
  size_t Filled() const { return Held; }
  int64_t StartPosition() const { return Origin; }
  size_t Cap() const { return CapBytes; }

private:
  // Reads more of the input after the run, first moving the frame to the front (and
  // growing the buffer) when the room after it is less than `bytes` of the frame.
  bool Fetch(size_t bytes);
  size_t RunFromFrame() const { return RunLength - FrameAt; }

  std::vector<uint8_t> Bytes;  // the run, then at least Slack bytes
  size_t RunSize;              // what the run holds at most while frames are small
  size_t CapBytes;
  CBinFileReader* Input = nullptr;
  int64_t RunStart = -1;  // file position of Bytes[0]; -1: nothing read ahead
  size_t RunLength = 0;
  bool RunEnded = false;  // the input has nothing after the run
  int64_t Origin = 0;     // file position of the frame's first byte
  size_t FrameAt = 0;     // where the frame begins in Bytes
  size_t Held = 0;        // bytes of the frame that Need made available
};
