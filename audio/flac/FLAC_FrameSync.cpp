#include "audio/flac/FLAC_FrameSync.h"

#include <algorithm>

#include "audio/flac/FLAC_FrameReader.h"
#include "audio/flac/FLAC_SyncSearch.h"
#include "audio/flac/FlacCrc.h"

namespace {

// A subframe header whose zero bit is clear and whose type is not reserved.
bool PlausibleSubframe(uint8_t head) {
  if (head & 0x80) return false;
  const int type = head >> 1 & 0x3F;
  return type <= 1 || (type >= 8 && type <= 12) || type >= 32;
}

int64_t CodedNumber(const FLAC_FrameHeader& h) { return h.FrameNumber >= 0 ? h.FrameNumber : h.SampleNumber; }

}  // namespace

bool FLAC_FrameSync::IsSuccessor(const FLAC_FrameHeader& h, const FLAC_FrameHeader& next) {
  const int64_t number = CodedNumber(h);
  const int64_t following = CodedNumber(next);
  if (number < 0 || following < 0) return false;
  // The channel assignment may change from frame to frame; the channel count may not.
  return (following == number + 1 || following == number + h.BlockSize) && next.SampleRate == h.SampleRate &&
         next.Channels == h.Channels && next.BitsPerSample == h.BitsPerSample;
}

FLAC_FrameStatus FLAC_FrameSync::CompleteFrame(FLAC_FrameReader& frames, const FLAC_FrameHeader& h,
                                               size_t maxFrameBytes, size_t minFrameBytes) {
  FLAC_FrameBuffer& buffer = frames.GetBuffer();
  const size_t header = frames.HeaderBytes;
  constexpr size_t HeaderRoom = FLAC_FrameReader::MaxHeaderBytes;
  // The search passes the longest declared frame by a header at most, and never the cap.
  const size_t limit = std::min(buffer.Cap() - HeaderRoom, maxFrameBytes > 0 ? maxFrameBytes : buffer.Cap());
  // At least one subframe byte and the CRC-16 follow the header.
  if (buffer.Need(header + 1) && PlausibleSubframe(buffer.Data()[header])) {
    uint16_t crc = FlacCrc16(buffer.Data(), header);
    size_t checked = header;   // crc covers [0, checked)
    size_t scan = std::max(header + 3, minFrameBytes);  // the first place the next frame could begin
    while (scan <= limit && buffer.Need(scan + 2)) {
      const uint8_t* data = buffer.Data();
      const size_t filled = buffer.Filled();
      const size_t at = FindFlacSync(data, scan, filled - 1);
      if (at == filled - 1) {
        scan = at;
        continue;
      }
      scan = at + 1;
      if (at > limit) continue;
      crc = FlacCrc16(data + checked, at - checked, crc);
      checked = at;
      buffer.Need(at + HeaderRoom + 1);
      const size_t available = std::min(buffer.Filled() - at, HeaderRoom);
      FLAC_FrameHeader next;
      size_t length = 0;
      if (FLAC_FrameReader::ParseHeader(buffer.Data() + at, available, frames.VariableBlockSize, frames.StreamValues,
                                        next, length) != FLAC_FrameStatus::Valid) {
        continue;
      }
      // A valid header that is not this frame's successor: only the walk can tell.
      if (!IsSuccessor(h, next)) break;
      // The next frame is here but this one does not check out: it is damaged.
      if (crc != 0 || at + length >= buffer.Filled() || !PlausibleSubframe(buffer.Data()[at + length])) break;
      // Zero bytes after a frame keep its checksum, so a frame that seems to end in zeros may
      // have ended before them: the walk tells.
      if (buffer.Data()[at - 1] == 0 && buffer.Data()[at - 2] == 0) break;
      frames.FrameBytes = static_cast<uint32_t>(at);
      frames.FrameValid = true;
      buffer.Keep(at);
      return FLAC_FrameStatus::Valid;
    }
  }
  // The bit walk decides, from the bytes already held.
  return frames.CheckFrame(h);
}
