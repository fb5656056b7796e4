/*
 * Bounds reads on a file reader owned elsewhere. Read, ReadBytes and Skip compare their length
 * with Left, and the integer reads go through Read. The position is the reader's own, so moving
 * the reader elsewhere moves this cursor too.
 */
#include "baselib/tags/TagFileCursor.h"

#include <algorithm>
#include <new>

#include "baselib/files/CBinFile.h"
#include "baselib/tags/LittleEndian.h"

namespace {
// The reader takes an int length: large blocks are read in pieces.
constexpr uint64_t MaxPiece = uint64_t{1} << 30;
}  // namespace

TagFileCursor::TagFileCursor(CBinFileReader& file, int64_t end) : File(file), End(std::min(end, file.Size)) {}

int64_t TagFileCursor::Position() const { return File.Tell(); }

uint64_t TagFileCursor::Left() const {
  const int64_t at = File.Tell();
  // Compared before subtracting, since a position past End would turn into a huge unsigned count.
  return at >= 0 && at < End ? static_cast<uint64_t>(End - at) : 0;
}

bool TagFileCursor::Read(void* out, uint64_t n) {
  if (n > Left()) return false;
  auto* next = static_cast<uint8_t*>(out);
  while (n > 0) {
    const int piece = static_cast<int>(std::min(n, MaxPiece));
    const int got = File.Read(next, piece);
    // A short read just leads to another round; only 0 or a negative result fails, and by then
    // part of out may be filled and the reader moved.
    if (got <= 0) return false;
    next += got;
    n -= static_cast<uint64_t>(got);
  }
  return true;
}

std::optional<uint16_t> TagFileCursor::ReadUInt16LE() {
  uint8_t b[2];
  if (!Read(b, sizeof b)) return std::nullopt;
  return GetLE16(b);
}

std::optional<uint32_t> TagFileCursor::ReadUInt32LE() {
  uint8_t b[4];
  if (!Read(b, sizeof b)) return std::nullopt;
  return GetLE32(b);
}

std::optional<uint64_t> TagFileCursor::ReadUInt64LE() {
  uint8_t b[8];
  if (!Read(b, sizeof b)) return std::nullopt;
  return GetLE64(b);
}

std::optional<std::string> TagFileCursor::ReadBytes(uint64_t n) {
  if (n > Left()) return std::nullopt;
  std::string bytes;
  try {
    // Left has already capped n, but a large block can still exceed memory; that is reported like
    // a failed read.
    bytes.resize(static_cast<size_t>(n));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  if (!Read(bytes.data(), n)) return std::nullopt;
  return bytes;
}

bool TagFileCursor::Skip(uint64_t n) {
  if (n > Left()) return false;
  // The cast is exact, because n is at most Left, which came from an int64_t difference.
  return File.Seek(File.Tell() + static_cast<int64_t>(n), 0);
}
