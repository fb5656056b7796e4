#pragma once
// The metadata blocks between "fLaC" and the first frame. The walk takes every block by
// its length, so a picture or any large or unknown block is stepped over, reads each
// kept block inside its own length, and stops at the block flagged last. The comment
// blocks are only located here; the reader reads them with its tag class.
#include <cstdint>
#include <vector>

#include "audio/flac/FLAC_Application.h"
#include "audio/flac/FLAC_BlockHeader.h"
#include "audio/flac/FLAC_CueSheet.h"
#include "audio/flac/FLAC_SeekTable.h"
#include "audio/flac/FLAC_StreamInfo.h"

class CBinFileReader;

class FLAC_Metadata {
public:
  // Blocks kept of each kind; those after it are stepped over without being kept.
  static constexpr size_t MaxBlocksPerKind = 4096;

  // Walks the blocks from the input's position. False when a block runs past the end of
  // the file or cannot be read. A header of the forbidden type 127, or the file ending
  // inside a block header, ends the walk early with the input back at that header (the
  // frame search then starts there). Otherwise the input stands after the last block.
  bool Read(CBinFileReader& input);
  void Clear();

  std::vector<FLAC_StreamInfo> StreamInfos;
  std::vector<FLAC_BlockHeader> Paddings;
  std::vector<FLAC_Application> Applications;
  std::vector<FLAC_SeekTable> SeekTables;
  std::vector<FLAC_CueSheet> CueSheets;
  std::vector<FLAC_BlockHeader> Comments;

private:
  // Keeps what a block of header's kind holds (the input at its body); false when its body
  // cannot be read.
  bool ReadBlock(CBinFileReader& input, const FLAC_BlockHeader& header, std::vector<uint8_t>& body);
  bool ReadBody(CBinFileReader& input, uint32_t length, std::vector<uint8_t>& body);
};
