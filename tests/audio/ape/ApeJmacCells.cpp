/*
 * Lists the test cells and has sox and JMAC make their files in one folder that the tests share.
 * TableCells and FlipCells describe the inputs, and JmacCellsFolder turns both lists into shell
 * commands, runs them and then damages a copy of each flip cell's file. The tests walk the same
 * lists and find files by cell name plus an extension, so names must stay unique. The byte readers
 * at the end of the chain serve both the damage step and the tests.
 */
#include "tests/audio/ape/ApeJmacCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/common/BuildTreeFixture.h"
#include "tests/common/TestSupport.h"

namespace apetest {

namespace {

namespace fs = std::filesystem;
using testsupport::ShellQuote;

struct Format {
  const char* Name;
  int Bits, Channels;
};
const Format Formats[] = {{"s16st", 16, 2}, {"s24st", 24, 2}, {"s16mo", 16, 1}, {"s24mo", 24, 1}, {"u8mo", 8, 1}};

struct Source {
  const char* Name;
  const char* Synth;  // sox's effects; %s is the length
};
// A tone, white noise, noise near full scale and silence.
const Source Sources[] = {{"tone", "synth %s sine 440 sine 660 vol 0.7"},
                          {"white", "synth %s whitenoise vol 0.5"},
                          {"full", "synth %s whitenoise vol 0.995"},
                          {"silence", "trim 0 %s"}};

// Replaces the first %s; a source without one makes replace throw, since find then returns npos.
std::string Effects(const Source& source, const std::string& length) {
  std::string effects = source.Synth;
  effects.replace(effects.find("%s"), 2, length);
  return effects;
}

// Every level with every format, the sources in turn so that each level and each format
// meets each source. Lengths end inside a frame (73728 blocks up to High, 294912 at Extra
// high, 1179648 at Insane); at High and below past the first.
}  // namespace

std::vector<Cell> TableCells() {
  std::vector<Cell> cells;
  for (int level = 1; level <= 5; ++level)
    for (int f = 0; f < 5; ++f) {
      // Level 1 with format 0 takes Sources[1], giving s16st_c1_white. Tests name some of these
      // files directly, so reordering either array changes names they rely on.
      const Source& source = Sources[(level + f) % 4];
      Cell c;
      c.Name = std::string(Formats[f].Name) + "_c" + std::to_string(level) + "_" + source.Name;
      c.Effects = Effects(source, std::to_string(80000 + 1234 * level) + "s");
      c.Bits = Formats[f].Bits;
      c.Channels = Formats[f].Channels;
      c.Level = level * 1000;
      cells.push_back(c);
    }
  // The reproduction's source, at the two levels whose 24-bit frames other decoders get wrong.
  for (int level : {3000, 5000}) {
    Cell c;
    c.Name = "tone_then_noise_c" + std::to_string(level / 1000);
    // The colon starts a second effects chain, so noise follows the tone at block 144000. At level
    // 3000 that is inside the second frame, which spans blocks 73728 to 147455.
    c.Effects = "synth 3 sine 440 sine 660 vol 0.7 : synth 3 whitenoise vol 0.9";
    c.Bits = 24;
    c.Level = level;
    c.Rate = 48000;
    cells.push_back(c);
  }
  return cells;
}

// Both the flip cells' lengths and the error positions the decoder test expects come from here.
uint32_t FrameBlocks(int level) { return level >= 5000 ? 73728 * 16 : (level >= 4000 ? 73728 * 4 : 73728); }

std::vector<Cell> FlipCells() {
  std::vector<Cell> cells;
  for (int level = 1000; level <= 5000; level += 1000) {
    Cell c;
    c.Name = "flip_c" + std::to_string(level / 1000);
    // One whole frame plus 5000 blocks, so level 1000 gets 78728 and the second frame is the short
    // last one.
    c.Effects = Effects(Sources[1], std::to_string(FrameBlocks(level) + 5000) + "s");
    c.Bits = 16;
    c.Channels = 1;
    c.Level = level;
    c.Flip = true;
    cells.push_back(c);
  }
  return cells;
}

// The caller ensures four bytes from at. The top byte is widened to unsigned first, because 0x80
// or more shifted by 24 would not fit an int.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// The seek table follows the descriptor and header, whose sizes the file gives; with 52 and 24,
// the second entry is at byte 80.
size_t SecondFrameStart(const std::vector<uint8_t>& ape) {
  const uint32_t descriptor = Le32(ape, 8), header = Le32(ape, 12);
  return Le32(ape, descriptor + header + 4);
}

// Walks the chunks after the 12-byte RIFF header; without a data chunk the result is empty, which
// callers test for.
std::vector<uint8_t> WaveData(const std::vector<uint8_t>& wave) {
  for (size_t at = 12; at + 8 <= wave.size();) {
    const uint32_t size = Le32(wave, at + 4);
    if (std::memcmp(wave.data() + at, "data", 4) == 0) {
      // A declared size past the end of the file is cut to the bytes present.
      const size_t end = std::min<size_t>(wave.size(), at + 8 + size);
      return {wave.begin() + static_cast<ptrdiff_t>(at + 8), wave.begin() + static_cast<ptrdiff_t>(end)};
    }
    // Odd-sized chunks carry a pad byte, so a size of 3 advances 12 bytes.
    at += 8 + size + (size & 1);
  }
  return {};
}

fs::path JmacCellsFolder() {
  // Built on the first call and kept for the process, so later calls return the same path without
  // running the tools again.
  static const fs::path folder = [] {
    std::string recipe = std::string(JmacCommand) + "\n";
    std::vector<Cell> cells = TableCells();
    for (const Cell& c : FlipCells()) cells.push_back(c);
    for (const Cell& c : cells)
      recipe += c.Name + c.Effects + std::to_string(c.Bits + c.Channels * 100 + c.Level + c.Rate) + "\n";
    return testsupport::BuildTreeFixture("ape-decoder", "jmac", recipe, [&cells](const fs::path& dir) {
      std::string commands;
      for (const Cell& c : cells) {
        const std::string base = ShellQuote((dir / c.Name).string());
        // The rate is given to the input too, so that a length in samples is the output's.
        const std::string rate = std::to_string(c.Rate);
        // Repeatable random numbers and no dither keep the samples the same from run to run.
        std::string line = "sox -R -D -r " + rate + " -n -r " + rate + " -b " + std::to_string(c.Bits) + " -c " +
                           std::to_string(c.Channels) + " -t wavpcm " + base + ".wav " + c.Effects +
                           " 2>/dev/null && " + JmacCommand + " c" + std::to_string(c.Level) + " " + base + ".wav " +
                           base + ".ape >/dev/null 2>&1";
        if (!c.Flip)
          line += " && " + std::string(JmacCommand) + " d " + base + ".ape " + base + ".jmac.wav >/dev/null 2>&1";
        commands += line + "\n";
      }
      testsupport::WriteText(dir / "commands", commands);
      // Splitting on newlines alone keeps the quoting inside each command for sh. Four run at
      // once, and xargs returns after the last, so the files can be checked next.
      testsupport::Run("xargs -d '\\n' -P 4 -n 1 sh -c < " + ShellQuote((dir / "commands").string()));
      std::string verify;
      for (const Cell& c : cells) {
        // The commands discard their error output, so a failed sox or JMAC encode shows up here as
        // an absent file.
        if (!fs::exists(dir / (c.Name + ".ape"))) {
          ADD_FAILURE() << "JMAC made no " << c.Name << ".ape";
          return false;
        }
        if (!c.Flip) continue;
        std::vector<uint8_t> ape = testsupport::ReadBytes(dir / (c.Name + ".ape"));
        const size_t second = SecondFrameStart(ape);
        if (second >= ape.size()) {
          ADD_FAILURE() << c.Name << " has no second frame";
          return false;
        }
        // Halfway from the second frame's start to the file's end: with 1000 and 3000, byte 2000.
        // XOR with a nonzero value is certain to change it.
        ape[second + (ape.size() - second) / 2] ^= 0x5A;
        testsupport::WriteBytes(dir / (c.Name + ".flipped.ape"), ape);
        const std::string base = ShellQuote((dir / c.Name).string());
        // JMAC's messages are kept because the decoder test looks for an exception in them.
        verify += std::string(JmacCommand) + " v " + base + ".flipped.ape > " + base + ".jmacv 2>&1\n";
      }
      testsupport::WriteText(dir / "verify", verify);
      testsupport::Run("xargs -d '\\n' -P 4 -n 1 sh -c < " + ShellQuote((dir / "verify").string()));
      return true;
    });
  }();
  return folder;
}

}  // namespace apetest
