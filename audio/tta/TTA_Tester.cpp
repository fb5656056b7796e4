/*
 * Checks a stream's checksums in file order. ReadHeader must come first: it fills Sizes and leaves
 * the input where NextFrame reads on, one frame per call. Damage is thrown, so false from
 * NextFrame means only that no frame is left.
 */
#include "audio/tta/TTA_Tester.h"

#include <algorithm>

#include "audio/tta/TTA_Crc32.h"
#include "baselib/files/CBinFile.h"
#include "baselib/tags/LittleEndian.h"

namespace TTALib {

// The input is borrowed and must outlive the tester.
TTATester::TTATester(CBinFileReader* input) : In(input) {
  if (!input) throw TTAException(TTAException::NoFile);
}

void TTATester::ReadHeader() {
  uint8_t bytes[TTAHeader::Size];
  if (In->Read(bytes, TTAHeader::Size) != TTAHeader::Size) throw TTAException(TTAException::ReadFailed);
  Head = TTAHeader::Parse(bytes);
  if (!Head.IsSupported()) throw TTAException(TTAException::Format);
  Frames = Head.FrameCount();
  const uint64_t tableBytes = Head.SeekTableBytes();
  const int64_t left = In->Size - In->Tell();
  // The table size follows from the header, so it is held against the bytes left before the table
  // is read.
  if (left < 0 || tableBytes > static_cast<uint64_t>(left)) throw TTAException(TTAException::ReadFailed);
  const std::vector<uint8_t> table = ReadSeekTable(*In, tableBytes);
  // The CRC stands behind the sizes: for 3 frames it covers 12 bytes and is read at offset 12.
  if (TTACrc32(table.data(), 4 * size_t{Frames}) != GetLE32(table.data() + 4 * size_t{Frames})) {
    throw TTAException(TTAException::Corrupt);
  }
  Sizes.resize(Frames);
  for (uint32_t i = 0; i < Frames; ++i) Sizes[i] = GetLE32(table.data() + 4 * size_t{i});
  Cursor = 0;
}

bool TTATester::NextFrame() {
  if (Cursor >= Frames) return false;
  const uint32_t size = Sizes[Cursor];
  const int64_t left = In->Size - In->Tell();
  // The size includes the 4 CRC bytes; a smaller one would make size - 4 wrap around.
  if (size < 5 || left < 0 || size > static_cast<uint64_t>(left)) throw TTAException(TTAException::Corrupt);
  // The buffer only grows, so its length may exceed the frame's and size is used throughout.
  if (Buffer.size() < size) Buffer.resize(size);
  if (In->Read(Buffer.data(), static_cast<int>(size)) != static_cast<int>(size)) {
    throw TTAException(TTAException::ReadFailed);
  }
  if (TTACrc32(Buffer.data(), size - 4) != GetLE32(Buffer.data() + size - 4)) {
    throw TTAException(TTAException::Corrupt);
  }
  ++Cursor;
  return true;
}

}  // namespace TTALib
