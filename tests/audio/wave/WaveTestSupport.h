#pragma once
// Building, taking apart and splitting WAVE files in tests.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/audio/SplitSheet.h"

namespace wavetest {

namespace fs = std::filesystem;

struct Chunk {
  std::string Id;
  std::vector<uint8_t> Body;
};

// The chunks of a RIFF/WAVE file in order (up to its RIFF end).
std::vector<Chunk> ReadChunks(const std::vector<uint8_t>& file);
// A RIFF/WAVE file of these chunks, with pad bytes after odd bodies and a true RIFF size.
std::vector<uint8_t> MakeRiff(const std::vector<Chunk>& chunks);
// A plain fmt body (16 bytes).
std::vector<uint8_t> FmtBody(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits);
// The file as other programs leave it: its fact chunk counting a quarter of the samples,
// or with a chunk after the data whose header claims more than the file holds (the RIFF
// size counting it). Either is left as it is when there is nothing to change.
std::vector<uint8_t> WithShortFact(std::vector<uint8_t> file);
std::vector<uint8_t> WithBrokenTail(std::vector<uint8_t> file);
// The file as an RF64 form: a ds64 chunk first with the true sizes, and the RIFF and data
// size fields all ones.
std::vector<uint8_t> AsRf64(std::vector<uint8_t> file);
// The data chunk's body; empty when there is none.
std::vector<uint8_t> DataOf(const fs::path& wav);

// Runs `sox --i -FLAG` on a file and returns the number it prints (-1 when it fails).
long long SoxInfo(const fs::path& file, char flag);

using splitsheet::SplitOutcome;
// Parses the sheet, measures each FILE as the reader gives it on opening, and splits it
// into folder out ("NN.wav" by overall index), with the tags the split starts from.
SplitOutcome SplitSheet(const fs::path& cue, const fs::path& out, bool addGaps);

// A cue sheet over one FILE with tracks starting (INDEX 01) at the given CD frames; a
// track's INDEX 00 is written when its gap (in frames) is not 0.
std::string CueText(const fs::path& audio, const std::vector<int>& starts, const std::vector<int>& gaps = {});

}  // namespace wavetest
