/*
 * Walks the chain of metadata blocks from the input's position and sorts what it keeps into one
 * list per kind. Read takes each four-byte header, works out where the block ends, lets ReadBlock
 * take what it wants of the body and then seeks to that end, so the next header is found however
 * much was consumed. One body buffer is shared by the whole walk to save allocations. Read appends
 * to the lists, so Clear has to run before another file is walked.
 */
#include "audio/flac/FLAC_Metadata.h"

#include <cstring>
#include <new>

#include "baselib/ByteOrder.h"
#include "baselib/files/CBinFile.h"

namespace {

template <class T>
bool HasRoom(const std::vector<T>& list) {
  return list.size() < FLAC_Metadata::MaxBlocksPerKind;
}

}  // namespace

void FLAC_Metadata::Clear() {
  StreamInfos.clear();
  Paddings.clear();
  Applications.clear();
  SeekTables.clear();
  CueSheets.clear();
  Comments.clear();
}

// The buffer is sized from a length the file states, so a failed allocation is reported as an
// unreadable body and does not escape as an exception.
bool FLAC_Metadata::ReadBody(CBinFileReader& input, uint32_t length, std::vector<uint8_t>& body) {
  try {
    body.assign(length, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // An empty body succeeds without touching the input; a short read counts as failure.
  return length == 0 || input.Read(body.data(), static_cast<int>(length)) == static_cast<int>(length);
}

bool FLAC_Metadata::Read(CBinFileReader& input) {
  std::vector<uint8_t> body;
  for (;;) {
    FLAC_BlockHeader header;
    header.Position = input.Tell();
    uint8_t word[4];
    if (input.Read(word, 4) != 4) return input.Seek(header.Position, 0);
    header.Word = ReadBE32(word);
    if (header.BlockType() == FLAC_BlockHeader::InvalidType) return input.Seek(header.Position, 0);
    // The length excludes the four header bytes: a header at 4 with a length of 34 ends at 42. The
    // sum is 64-bit, so it cannot wrap for large files.
    const int64_t end = header.Position + 4 + header.Length();
    if (end > input.Size) return false;
    // The seek makes up for bodies that were skipped, located or partly read.
    if (!ReadBlock(input, header, body) || !input.Seek(end, 0)) return false;
    if (header.IsLast()) return true;
  }
}

bool FLAC_Metadata::ReadBlock(CBinFileReader& input, const FLAC_BlockHeader& header, std::vector<uint8_t>& body) {
  const uint32_t length = header.Length();
  switch (header.BlockType()) {
    case FLAC_BlockHeader::StreamInfoType:
      // A longer body keeps its first 34 bytes; a shorter one cannot be a STREAMINFO.
      if (length >= FLAC_StreamInfo::BodySize && HasRoom(StreamInfos)) {
        FLAC_StreamInfo info;
        info.Header = header;
        if (input.Read(info.Body.data(), FLAC_StreamInfo::BodySize) != static_cast<int>(FLAC_StreamInfo::BodySize))
          return false;
        StreamInfos.push_back(info);
      }
      return true;
    case FLAC_BlockHeader::PaddingType:
      if (HasRoom(Paddings)) Paddings.push_back(header);
      return true;
    case FLAC_BlockHeader::ApplicationType:
      if (length >= 4 && HasRoom(Applications)) {
        if (!ReadBody(input, length, body)) return false;
        FLAC_Application app;
        app.Header = header;
        // The id is the first four body bytes, which is why shorter blocks are passed over above;
        // a length of exactly 4 gives an entry with empty Data.
        app.Id = ReadBE32(body.data());
        app.DataLength = static_cast<int32_t>(length - 4);
        app.Data.assign(body.begin() + 4, body.end());
        Applications.push_back(std::move(app));
      }
      return true;
    case FLAC_BlockHeader::SeekTableType:
      if (HasRoom(SeekTables)) {
        // Bytes after the last whole point are stepped over.
        FLAC_SeekTable table;
        table.Header = header;
        // Whole division drops a partial point: with 18-byte points, a length of 40 gives 2 points
        // and leaves 4 bytes to the caller's seek.
        table.PointCount = length / FLAC_SeekTable::PointSize;
        if (!ReadBody(input, table.PointCount * FLAC_SeekTable::PointSize, table.Points)) return false;
        SeekTables.push_back(std::move(table));
      }
      return true;
    case FLAC_BlockHeader::CommentType:
      if (HasRoom(Comments)) Comments.push_back(header);
      return true;
    case FLAC_BlockHeader::CueSheetType:
      if (HasRoom(CueSheets)) {
        if (!ReadBody(input, length, body)) return false;
        FLAC_CueSheet sheet;
        sheet.Header = header;
        // A sheet that does not parse is dropped, yet the walk goes on; a body that cannot be read
        // ends it.
        if (sheet.Parse(body.data(), body.size())) CueSheets.push_back(std::move(sheet));
      }
      return true;
    default:
      return true;
  }
}
