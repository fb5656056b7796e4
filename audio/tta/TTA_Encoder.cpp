/*
 * Compresses interleaved integers into frames and writes each with its CRC once it is full. The
 * constructor writes a provisional head whose frame sizes are zero, to reserve its room;
 * CompressBlock fills frames and EndFrame notes their sizes. Finish must be called last: without
 * it a partial frame is never written and the table keeps its zeros.
 */
#include "audio/tta/TTA_Encoder.h"

#include <algorithm>
#include <limits>

#include "audio/tta/TTA_Crc32.h"
#include "baselib/files/CBinFile.h"
#include "baselib/tags/LittleEndian.h"

namespace TTALib {

namespace {

TTAHeader MakeHeader(CBinFileWriter* output, uint16_t format, uint16_t channels, uint16_t bits, uint32_t rate,
                     uint32_t length) {
  // Thrown while Head is being initialised, so the constructor's body never uses a null output.
  if (!output) throw TTAException(TTAException::NoOutputFile);
  TTAHeader h;
  h.Format = format;
  h.Channels = channels;
  h.BitsPerSample = bits;
  h.SampleRate = rate;
  h.DataLength = length;
  if (!h.IsSupported()) throw TTAException(TTAException::Format);
  return h;
}

}  // namespace

TTAEncoder::TTAEncoder(CBinFileWriter* output, uint16_t format, uint16_t channels, uint16_t bitsPerSample,
                       uint32_t sampleRate, uint32_t dataLength)
    : Out(output),
      Head(MakeHeader(output, format, channels, bitsPerSample, sampleRate, dataLength)),
      FrameLength(Head.FrameLength()),
      Coder(Head) {
  Start = Out->Tell();
  const std::vector<uint8_t> head = StreamHead();
  ReservedHead = static_cast<int64_t>(head.size());
  Put(head.data(), head.size());
}

TTAHeader TTAEncoder::Actual() const {
  TTAHeader h = Head;
  h.DataLength = static_cast<uint32_t>(std::min<uint64_t>(Written, std::numeric_limits<uint32_t>::max()));
  return h;
}

std::vector<uint8_t> TTAEncoder::StreamHead() const {
  const TTAHeader h = Finished ? Actual() : Head;
  std::vector<uint32_t> sizes = Sizes;
  // Before the first frame this fills the table with zeros, giving it the size that the declared
  // length needs.
  sizes.resize(h.FrameCount(), 0);
  std::vector<uint8_t> bytes(TTAHeader::Size);
  uint8_t header[TTAHeader::Size];
  h.Render(header);
  std::copy(header, header + TTAHeader::Size, bytes.begin());
  const std::vector<uint8_t> table = RenderSeekTable(sizes);
  bytes.insert(bytes.end(), table.begin(), table.end());
  return bytes;
}

// At 48000 Hz, 100000 declared samples reserve two table entries; 60000 written still need two and
// fit, but 50000 need one and do not.
bool TTAEncoder::HeadFits() const { return Actual().SeekTableBytes() == Head.SeekTableBytes(); }

void TTAEncoder::Put(const uint8_t* data, size_t length) {
  while (length > 0) {
    const int chunk = static_cast<int>(std::min<size_t>(length, 1 << 30));
    if (Out->Write(data, chunk) != chunk) throw TTAException(TTAException::WriteFailed);
    data += chunk;
    length -= static_cast<size_t>(chunk);
  }
}

void TTAEncoder::CompressBlock(const int32_t* samples, uint32_t n) {
  if (!samples || Finished) return;
  const size_t streams = static_cast<size_t>(Coder.Streams());
  while (n > 0) {
    // A block may cross frame ends: with 50000 of 50155 samples in the frame, 1000 more are coded
    // as runs of 155 and 845.
    const uint32_t run = std::min(n, FrameLength - InFrame);
    Coder.Encode(Bits, run, samples);
    samples += run * streams;
    n -= run;
    InFrame += run;
    Written += run;
    if (InFrame == FrameLength) EndFrame();
  }
}

void TTAEncoder::EndFrame() {
  size_t length = 0;
  const std::vector<uint8_t>& bytes = Bits.Finish(length);
  uint8_t crc[4];
  PutLE(crc, TTACrc32(bytes.data(), length), 4);
  Put(bytes.data(), length);
  Put(crc, 4);
  Sizes.push_back(static_cast<uint32_t>(length + 4));
  Bits.Clear();
  // Each frame starts from fresh states, which lets a decoder begin at any frame.
  Coder.ResetStates();
  InFrame = 0;
}

void TTAEncoder::Finish() {
  if (Finished) return;
  if (InFrame > 0) EndFrame();
  // Set before StreamHead is called, which otherwise would render the declared length instead of
  // the written one.
  Finished = true;
  if (!HeadFits()) return;
  const std::vector<uint8_t> head = StreamHead();
  const int64_t end = Out->Tell();
  if (!Out->Seek(Start, 0)) throw TTAException(TTAException::WriteFailed);
  Put(head.data(), head.size());
  if (!Out->Seek(end, 0)) throw TTAException(TTAException::WriteFailed);
}

}  // namespace TTALib
