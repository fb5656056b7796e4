#pragma once
// Finds and checks the audio frames of a FLAC stream without decoding them: decodes each
// frame header and its CRC-8, skips every subframe by counting its bits (warm-up samples,
// coefficients and Rice-coded residual) and verifies the frame's CRC-16. After a frame
// passed, the frame buffer holds it whole and the input stands just after it.
//
// Beyond the older rules that headers carry frame numbers unless the stream's block size
// varies, it reads what the current format allows: sample-rate codes 1 to 3, 32-bit
// samples, residual coding with 5-bit Rice parameters, and the blocking-strategy bit that
// marks a header with a sample number.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "audio/flac/FLAC_FrameBuffer.h"
#include "audio/flac/FLAC_FrameHeader.h"
#include "audio/flac/FLAC_FrameStatus.h"

class CBinFileReader;
class FLAC_BitReader;

class FLAC_FrameReader {
public:
  // Bytes read ahead of the frames: twice the reader's window, so that a run is read past
  // the window in one piece.
  static constexpr size_t ReadAheadSize = 262144;
  // The longest header: 4 bytes, a 7-byte number, 2 bytes of block size, 2 of rate, CRC-8.
  static constexpr size_t MaxHeaderBytes = 16;

  // What headers take from STREAMINFO (code 0) and what they are compared with.
  struct Stream {
    int32_t MaxBlockSize = 0;
    int32_t SampleRate = 0;
    int32_t BitsPerSample = 0;
  };

  FLAC_FrameReader();

  // Forgets the stream: its values, the first block size and the counts.
  void ResetStream();

  // Decodes the header in bytes[0, available) into h (h.Position is left as it is) and
  // gives its length, CRC-8 included. sampleNumbered: a header whose blocking bit is clear
  // still carries a sample number.
  static FLAC_FrameStatus ParseHeader(const uint8_t* bytes, size_t available, bool sampleNumbered,
                                      const Stream& stream, FLAC_FrameHeader& h, size_t& length);

  // The header at the input's position; on success the buffer holds it (and the bytes
  // fetched after it, so the input's position is not defined until CheckFrame). Counts
  // block sizes that differ from the first frame's.
  FLAC_FrameStatus ReadFrameHeader(CBinFileReader& input, FLAC_FrameHeader& h);
  // The next valid header at the input's position or, with resync, after it; a stop request
  // (StopRequested) ends the search through damage (false).
  bool FindFrame(CBinFileReader& input, FLAC_FrameHeader& h, bool resync);
  // Reads the rest of the frame whose header ReadFrameHeader just read, from the same input.
  // After any status the input stands after the bytes it took: after the whole frame when
  // the subframes could be walked, else where the damage was met.
  FLAC_FrameStatus CheckFrame(const FLAC_FrameHeader& h);

  // The bytes of the current frame: [0, HeaderBytes) the header with its CRC-8, then the
  // subframes with the zero bits to the byte boundary, the last two bytes the CRC-16.
  const uint8_t* FrameData() const { return Buffer.Data(); }
  FLAC_FrameBuffer& GetBuffer() { return Buffer; }

  Stream StreamValues;
  int32_t FirstBlockSize = 0;     // of the stream's first frame
  bool VariableBlockSize = false; // headers without the blocking bit carry sample numbers
  uint32_t DifferingBlocks = 0;   // frames whose block size differed from the first's
  uint32_t FrameBytes = 0;
  uint32_t HeaderBytes = 0;
  bool FrameValid = false;        // the frame in the buffer passed every check
  std::function<bool()> StopRequested;  // asked between sync candidates; none: never stop

private:
  FLAC_FrameStatus CheckSubframe(FLAC_BitReader& bits, const FLAC_FrameHeader& h, int channel);
  bool SkipResidual(FLAC_BitReader& bits, const FLAC_FrameHeader& h, int order);
  // Moves the input to the next place that begins with the sync code's 14 bits, from
  // `from` on; false when none remains.
  bool SeekNextSync(CBinFileReader& input, int64_t from);

  FLAC_FrameBuffer Buffer;
};
