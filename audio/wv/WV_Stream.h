#pragma once
// The glue between the WavPack library and our byte files: the stream callbacks that let
// the decoder read the input file, the block sink through which the encoder writes an
// output, and owners that close the library's contexts.
#include <wavpack/wavpack.h>

#include <cstdint>
#include <memory>
#include <vector>

class CBinFileReader;
class CBinFileWriter;

// The stream identity handed to the decoder: the input file and its length when opened.
struct WV_StreamAdapter {
  CBinFileReader* File = nullptr;
  int64_t Length = 0;
};

// The decoder's stream callbacks over a WV_StreamAdapter (reading only).
WavpackStreamReader64* WV_StreamReaderTable();

// The encoder's block output: every block goes to the output file. The first block is kept
// so that its sample count can be filled in once the track is complete.
struct WV_BlockSink {
  CBinFileWriter* File = nullptr;
  std::vector<uint8_t> FirstBlock;
  bool Failed = false;  // a block could not be written
};

// The block-output callback for WavpackOpenFileOutput, with a WV_BlockSink as identity.
int WV_WriteBlock(void* sink, void* data, int32_t count);

struct WV_ContextCloser {
  void operator()(WavpackContext* context) const { WavpackCloseFile(context); }
};
using WV_Context = std::unique_ptr<WavpackContext, WV_ContextCloser>;
