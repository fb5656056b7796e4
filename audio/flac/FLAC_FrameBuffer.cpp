#include "audio/flac/FLAC_FrameBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "baselib/files/CBinFile.h"

FLAC_FrameBuffer::FLAC_FrameBuffer(size_t runSize, size_t cap)
    : Bytes(runSize + Slack, 0), RunSize(runSize), CapBytes(std::min(cap, HardCap)) {}

void FLAC_FrameBuffer::Forget() {
  RunStart = -1;
  RunLength = FrameAt = Held = 0;
  RunEnded = false;
}

bool FLAC_FrameBuffer::Start(CBinFileReader* input, int64_t position) {
  if (input != Input) Forget();
  Input = input;
  Origin = position;
  Held = 0;
  if (RunStart >= 0 && position >= RunStart && position <= RunStart + static_cast<int64_t>(RunLength)) {
    FrameAt = static_cast<size_t>(position - RunStart);
  } else {
    // Nothing of the frame was read ahead: a new run begins with it.
    RunStart = position;
    RunLength = FrameAt = 0;
    RunEnded = false;
  }
  return Input && Input->Tell() == position;
}

bool FLAC_FrameBuffer::Need(size_t bytes) {
  if (bytes <= Held) return true;
  if (!Input || bytes > CapBytes) return false;
  while (RunFromFrame() < bytes && !RunEnded) {
    if (!Fetch(bytes)) break;
  }
  // What was read ahead counts as held, up to the cap.
  Held = std::min(RunFromFrame(), CapBytes);
  return Held >= bytes;
}

bool FLAC_FrameBuffer::Fetch(size_t bytes) {
  size_t room = Bytes.size() - Slack;
  if (FrameAt + bytes > room || RunLength == room) {
    // The frame moves to the front; what lies before it is not needed again.
    const size_t kept = RunFromFrame();
    if (FrameAt > 0) std::memmove(Bytes.data(), Bytes.data() + FrameAt, kept);
    RunStart = Origin;
    RunLength = kept;
    FrameAt = 0;
  }
  if (bytes > room) {
    // A frame larger than the run: doubling keeps the number of moves small.
    const size_t size = std::min(CapBytes, std::max(bytes, 2 * room));
    if (size <= room) return false;
    try {
      Bytes.resize(size + Slack, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    room = size;
  }
  const int64_t at = RunStart + static_cast<int64_t>(RunLength);
  if (Input->Tell() != at && !Input->Seek(at, 0)) {
    RunEnded = true;
    return false;
  }
  const size_t want = room - RunLength;
  const int got = Input->Read(Bytes.data() + RunLength, static_cast<int>(want));
  if (got <= 0) {
    RunEnded = true;
    return false;
  }
  RunLength += static_cast<size_t>(got);
  if (static_cast<size_t>(got) < want) RunEnded = Input->IsEOF();
  return true;
}

bool FLAC_FrameBuffer::Keep(size_t keep) {
  if (!Input || keep > Held) return false;
  Held = keep;
  return Input->Seek(Origin + static_cast<int64_t>(keep), 0);
}
