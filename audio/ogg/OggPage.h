#pragma once
// One Ogg page as the page layer hands it out: views over its bytes, which belong to the
// layer and stay valid until it reads on, and the fields of its header.
#include <cstdint>
#include <optional>
#include <vector>

#include "baselib/ByteOrder.h"

class CBinFileReader;

struct OggPage {
  static constexpr int FixedHeaderBytes = 27;

  const uint8_t* Header = nullptr;  // the fixed header and the segment table
  int HeaderBytes = 0;
  const uint8_t* Body = nullptr;
  long BodyBytes = 0;
  int64_t Offset = 0;  // in the file
  // The first body byte of each segment, when the threaded search gathered them (see
  // OggPageRun::SegmentBytesOf); else null.
  const uint8_t* SegmentBytes = nullptr;

  // The page whose header begins at `at`, `bytes` long in all, at that offset of the file.
  static OggPage Over(const uint8_t* at, int64_t bytes, int64_t offset) {
    const int header = FixedHeaderBytes + at[26];
    return OggPage{at, header, at + header, static_cast<long>(bytes - header), offset, nullptr};
  }

  int Version() const { return Header[4]; }
  bool Continued() const { return (Header[5] & 0x01) != 0; }
  bool BeginsStream() const { return (Header[5] & 0x02) != 0; }
  bool EndsStream() const { return (Header[5] & 0x04) != 0; }
  int64_t Granule() const { return static_cast<int64_t>(ReadLE32(Header + 6) | uint64_t{ReadLE32(Header + 10)} << 32); }
  uint32_t Serial() const { return ReadLE32(Header + 14); }
  int64_t Number() const { return ReadLE32(Header + 18); }
  int Segments() const { return Header[26]; }
  const uint8_t* Lacing() const { return Header + FixedHeaderBytes; }
  int64_t Bytes() const { return HeaderBytes + BodyBytes; }
};

// The page that begins at `position` of the file, read whole into `bytes` without its
// checksum checked (for a look at a file's first pages); none when no page begins there or
// the file ends inside it.
std::optional<OggPage> OggPageAt(CBinFileReader& in, int64_t position, std::vector<uint8_t>& bytes);
