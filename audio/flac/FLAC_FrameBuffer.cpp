#include "audio/flac/FLAC_FrameBuffer.h"

#include <algorithm>
#include <new>

#include "baselib/files/CBinFile.h"

FLAC_FrameBuffer::FLAC_FrameBuffer(size_t initialSize, size_t cap)
    : Bytes(initialSize + Slack, 0), CapBytes(std::min(cap, HardCap)) {}

bool FLAC_FrameBuffer::Start(CBinFileReader* input, int64_t position) {
  Input = input;
  Origin = position;
  FilledBytes = 0;
  InputEnded = false;
  return Input && Input->Tell() == position;
}

bool FLAC_FrameBuffer::Need(size_t bytes) {
  if (bytes <= FilledBytes) return true;
  if (!Input || bytes > CapBytes) return false;
  while (FilledBytes < bytes && !InputEnded) {
    const size_t want = std::min(CapBytes, std::max(bytes, std::max(2 * FilledBytes, FirstFetch))) - FilledBytes;
    if (!Grow(FilledBytes + want)) return false;
    const int got = Input->Read(Bytes.data() + FilledBytes, static_cast<int>(want));
    if (got <= 0) {
      InputEnded = true;
      break;
    }
    FilledBytes += static_cast<size_t>(got);
    if (static_cast<size_t>(got) < want) InputEnded = Input->IsEOF();
  }
  return FilledBytes >= bytes;
}

bool FLAC_FrameBuffer::Keep(size_t keep) {
  if (!Input || keep > FilledBytes) return false;
  if (keep < FilledBytes) {
    FilledBytes = keep;
    InputEnded = false;
    return Input->Seek(Origin + static_cast<int64_t>(keep), 0);
  }
  return true;
}

bool FLAC_FrameBuffer::Grow(size_t bytes) {
  if (bytes + Slack <= Bytes.size()) return true;
  try {
    // Doubling keeps the number of moves small when one frame is very large.
    const size_t size = std::min(CapBytes, std::max(bytes, 2 * (Bytes.size() - Slack)));
    Bytes.resize(size + Slack, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}
