#pragma once
// JMAC-made APE files for the decoder's and the splitter's tests, made once per build tree:
// sox sources (a tone, white noise, noise near full scale, silence) at every level in
// every sample format, the reproduction's tone then noise at High and Insane, and one file
// per level whose second frame has a byte flipped, with what `jmac v` says of it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace apetest {

struct Cell {
  std::string Name;
  std::string Effects;  // sox's
  int Bits = 16, Channels = 2, Level = 1000, Rate = 44100;
  bool Flip = false;  // a byte of its second frame is flipped
};

// The table: in the folder, NAME.wav (the source), NAME.ape (JMAC's) and NAME.jmac.wav
// (JMAC's decode of it).
std::vector<Cell> TableCells();
// The damaged files: NAME.ape, NAME.flipped.ape and NAME.jmacv (jmac v of the flipped one).
std::vector<Cell> FlipCells();
// The blocks of a frame at a level.
uint32_t FrameBlocks(int level);
// Where the cells' files are; empty when they could not be made.
std::filesystem::path JmacCellsFolder();

// The data chunk of a WAVE.
std::vector<uint8_t> WaveData(const std::vector<uint8_t>& wave);
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at);
// The second frame's start in a file of version 3.98 or later: its seek-table entry.
size_t SecondFrameStart(const std::vector<uint8_t>& ape);

// JMAC with a quick start: its runs here are short, so they need no optimising compiler,
// and a start without it costs much less.
inline constexpr const char* JmacCommand =
    "java -XX:TieredStopAtLevel=1 -XX:+UseSerialGC -Xshare:auto -jar /usr/share/java/jmac.jar";

}  // namespace apetest
