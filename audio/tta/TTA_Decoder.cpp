/*
 * Turns a TTA byte stream back into integer samples, one frame per call. The constructor reads the
 * header and seek table in file order and, when the table's CRC holds, works out where each frame
 * starts. DecodeFrame then goes by the table or walks from frame to frame; both ways load bytes
 * into Buffer through ReadAt and decode into Samples. Cursor names the next frame on either path,
 * while Position serves only the walk.
 */
#include "audio/tta/TTA_Decoder.h"

#include <algorithm>

#include "audio/tta/TTA_Crc32.h"
#include "baselib/files/CBinFile.h"
#include "baselib/tags/LittleEndian.h"

namespace TTALib {

namespace {

TTAHeader ReadHeader(CBinFileReader* input) {
  if (!input) throw TTAException(TTAException::NoFile);
  uint8_t bytes[TTAHeader::Size];
  if (input->Read(bytes, TTAHeader::Size) != TTAHeader::Size) throw TTAException(TTAException::ReadFailed);
  const TTAHeader header = TTAHeader::Parse(bytes);
  if (!header.IsSupported()) throw TTAException(TTAException::Format);
  return header;
}

// Bytes that a frame of `samples` samples can take when nothing says how long it is: far
// more than any encoder makes of real audio.
uint64_t UntabledLimit(uint32_t samples, int streams) { return uint64_t{samples} * streams * 8 + 65536; }

}  // namespace

// Members are initialised in declaration order, so a refused header throws from ReadHeader before
// Coder is given it.
TTADecoder::TTADecoder(CBinFileReader* input) : In(input), Head(ReadHeader(input)), Coder(Head) {
  // The reader already stands past the header, so its length is taken off again; the stream need
  // not start at byte 0.
  StreamStart = static_cast<uint64_t>(In->Tell()) - TTAHeader::Size;
  StreamEnd = static_cast<uint64_t>(std::max<int64_t>(In->Size, 0));
  Frames = Head.FrameCount();
  const uint64_t tableBytes = Head.SeekTableBytes();
  const uint64_t tableEnd = StreamStart + TTAHeader::Size + tableBytes;
  if (tableEnd > StreamEnd) throw TTAException(TTAException::ReadFailed);
  const std::vector<uint8_t> table = ReadSeekTable(*In, tableBytes);
  Sizes.resize(Frames);
  for (uint32_t i = 0; i < Frames; ++i) Sizes[i] = GetLE32(table.data() + 4 * size_t{i});
  TableSound = TTACrc32(table.data(), 4 * size_t{Frames}) == GetLE32(table.data() + 4 * size_t{Frames});
  if (TableSound) {
    Starts.resize(Frames);
    uint64_t at = tableEnd;
    for (uint32_t i = 0; i < Frames; ++i) {
      // With two frames of 100 and 50 bytes and the stream at 0, the table ends at 22 + 12 = 34,
      // so the frames start at 34 and 134.
      Starts[i] = at;
      at += Sizes[i];
    }
  }
  Position = tableEnd;
  Samples.resize(size_t{Head.FrameLength()} * static_cast<size_t>(Coder.Streams()));
}

bool TTADecoder::SeekFrame(uint32_t index) {
  // An index equal to Frames is accepted: it means the end, and the next DecodeFrame returns 0.
  if (!TableSound || index > Frames) return false;
  Cursor = index;
  return true;
}

bool TTADecoder::ReadAt(uint64_t position, size_t length) {
  // Testing the position first keeps the subtraction from wrapping below zero.
  if (position > StreamEnd || length > StreamEnd - position) return false;
  if (Buffer.size() < length) Buffer.resize(length);
  if (!In->Seek(static_cast<int64_t>(position), 0)) return false;
  size_t done = 0;
  while (done < length) {
    const int chunk = static_cast<int>(std::min<size_t>(length - done, 1 << 30));
    const int got = In->Read(Buffer.data() + done, chunk);
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

uint32_t TTADecoder::DecodeFrame(const int32_t*& out) {
  out = Samples.data();
  if (Cursor >= Frames) return 0;
  const uint32_t samples = Head.FrameSamples(Cursor);
  return TableSound ? DecodeTabled(samples) : DecodeUntabled(samples);
}

uint32_t TTADecoder::DecodeTabled(uint32_t samples) {
  const uint32_t size = Sizes[Cursor];
  const uint64_t start = Starts[Cursor];
  // A frame that does not lie wholly inside the file was cut off with it: the stream ends
  // after the last whole frame.
  if (start >= StreamEnd || size > StreamEnd - start) {
    Cursor = Frames;
    return 0;
  }
  // Moving on before decoding means a damaged frame is passed over, not tried again.
  ++Cursor;
  LastSize = size;
  bool sound = size >= 5 && ReadAt(start, size);
  if (sound) {
    const size_t body = size - 4;
    sound = TTACrc32(Buffer.data(), body) == GetLE32(Buffer.data() + body);
    if (sound) {
      BitReader bits(Buffer.data(), body);
      sound = Coder.DecodeFrame(bits, samples, Samples.data());
    }
  }
  if (!sound) {
    ++Damaged;
    // The full sample count is still returned for a silent frame, so later frames keep their place
    // in time.
    std::fill(Samples.begin(), Samples.end(), 0);
  }
  return samples;
}

uint32_t TTADecoder::DecodeUntabled(uint32_t samples) {
  const uint64_t left = StreamEnd > Position ? StreamEnd - Position : 0;
  // For stereo PCM at 48000 Hz a full frame has 50155 samples, so at most 50155 x 2 x 8 + 65536 =
  // 868016 bytes are loaded.
  const size_t length = static_cast<size_t>(std::min(left, UntabledLimit(samples, Coder.Streams())));
  if (length < 5 || !ReadAt(Position, length)) throw TTAException(TTAException::ReadFailed);
  BitReader bits(Buffer.data(), length);
  if (!Coder.DecodeFrame(bits, samples, Samples.data())) throw TTAException(TTAException::Corrupt);
  // The frame's length is known only once its bits are decoded, so here the CRC is checked after
  // decoding, not before.
  const size_t body = bits.BytesUsed();
  if (body + 4 > length || TTACrc32(Buffer.data(), body) != GetLE32(Buffer.data() + body)) {
    throw TTAException(TTAException::Corrupt);
  }
  Position += body + 4;
  ++Cursor;
  return samples;
}

}  // namespace TTALib
