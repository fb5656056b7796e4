#pragma once
// Hand-made bytes for the APE, Vorbis-comment and WMA tests, and the places in FLAC, Ogg
// and ASF files where those tags live, found the simple way a test can trust.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tagtest {

std::vector<uint8_t> LE16(uint16_t value);
std::vector<uint8_t> LE32(uint32_t value);
std::vector<uint8_t> LE64(uint64_t value);
// UTF-16LE units of text, with a 0 unit behind them when asked.
std::vector<uint8_t> Utf16LE(const std::u16string& text, bool terminator);

// The body of a FLAC metadata block: where it starts in the file and its length.
struct BlockPlace {
  int64_t Start = 0;
  int64_t Length = 0;
};
// The first metadata block of the type in a FLAC file (after a leading ID3v2 tag).
std::optional<BlockPlace> FindFlacBlock(const std::vector<uint8_t>& file, int type);
// "fLaC", a STREAMINFO block (44.1 kHz, 2 channels, 16 bits) and, as the last block, a
// VORBIS_COMMENT block holding body.
std::vector<uint8_t> FlacWithComment(const std::vector<uint8_t>& body);

// The first `count` packets of the first logical Ogg stream whose first packet begins
// with firstPrefix; fewer when the file ends.
std::vector<std::vector<uint8_t>> OggPackets(const std::vector<uint8_t>& file, size_t count,
                                             const std::string& firstPrefix);
// The comment body of an Ogg Vorbis file: its second packet without the packet type, the
// "vorbis" signature and the framing bit. Empty when there is none.
std::vector<uint8_t> OggVorbisCommentBody(const std::vector<uint8_t>& file);

// An ASF header object (GUID, size, object count, the two reserved bytes) around objects.
std::vector<uint8_t> AsfHeader(const std::vector<uint8_t>& objects, uint32_t count);

}  // namespace tagtest
