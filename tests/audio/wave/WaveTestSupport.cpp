/*
 * Builds RIFF/WAVE byte images in memory, rewrites them into awkward variants, walks them back
 * into chunks, and drives sheet splitting and sox for checks on disk. Everything rests on one
 * layout: a 12-byte file header, then chunks of a 4-byte id, a 4-byte little-endian size and a
 * body padded to even length. The variant makers take their file by value, so the caller's bytes
 * stay unchanged.
 */
#include "tests/audio/wave/WaveTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>

#include "baselib/ByteOrder.h"
#include "tests/common/TestSupport.h"

namespace wavetest {

std::vector<Chunk> ReadChunks(const std::vector<uint8_t>& file) {
  std::vector<Chunk> chunks;
  if (file.size() < 12) return chunks;
  // The RIFF size counts from byte 8, so 8 is added back; the minimum keeps a size larger than the
  // file from moving the end past the bytes held.
  const size_t end = std::min<size_t>(file.size(), 8 + static_cast<size_t>(ReadLE32(file.data() + 4)));
  size_t pos = 12;
  while (pos + 8 <= end) {
    const uint32_t size = ReadLE32(file.data() + pos + 4);
    // A body claiming more than the file holds is returned with just the bytes present.
    const size_t body = std::min<size_t>(size, file.size() - pos - 8);
    chunks.push_back({std::string(reinterpret_cast<const char*>(file.data() + pos), 4),
                      std::vector<uint8_t>(file.begin() + static_cast<long>(pos + 8),
                                           file.begin() + static_cast<long>(pos + 8 + body))});
    // Steps by the declared size, not the clamped one, so an overlong chunk ends the walk.
    pos += 8 + static_cast<size_t>(size) + (size & 1);
  }
  return chunks;
}

std::vector<uint8_t> MakeRiff(const std::vector<Chunk>& chunks) {
  std::vector<uint8_t> file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const Chunk& chunk : chunks) {
    const size_t at = file.size();
    file.resize(at + 8);
    // Ids need at least four characters, as four bytes are copied regardless.
    std::memcpy(file.data() + at, chunk.Id.data(), 4);
    WriteLE32(file.data() + at + 4, chunk.Body.size());
    file.insert(file.end(), chunk.Body.begin(), chunk.Body.end());
    // The pad byte is left out of the chunk's own size but counts in the RIFF size: one 3-byte
    // body gives a 24-byte file and a RIFF size of 16.
    if (chunk.Body.size() & 1) file.push_back(0);
  }
  WriteLE32(file.data() + 4, file.size() - 8);
  return file;
}

std::vector<uint8_t> WithShortFact(std::vector<uint8_t> file) {
  size_t pos = 12;
  while (pos + 12 <= file.size()) {
    const uint32_t size = ReadLE32(file.data() + pos + 4);
    if (std::memcmp(file.data() + pos, "fact", 4) == 0) {
      WriteLE32(file.data() + pos + 8, ReadLE32(file.data() + pos + 8) / 4);
      break;
    }
    pos += 8 + static_cast<size_t>(size) + (size & 1);
  }
  return file;
}

std::vector<uint8_t> WithBrokenTail(std::vector<uint8_t> file) {
  // The size bytes read as 65536 while five body bytes follow.
  const uint8_t tail[] = {'i', 'X', 'M', 'L', 0x00, 0x00, 0x01, 0x00, '<', '?', 'x', 'm', 'l'};
  file.insert(file.end(), std::begin(tail), std::end(tail));
  if (file.size() >= 8) WriteLE32(file.data() + 4, file.size() - 8);
  return file;
}

std::vector<uint8_t> AsRf64(std::vector<uint8_t> file) {
  std::vector<uint8_t> out = {'R', 'F', '6', '4', 0xFF, 0xFF, 0xFF, 0xFF, 'W', 'A', 'V', 'E'};
  std::vector<uint8_t> ds64(8 + 28, 0);
  std::memcpy(ds64.data(), "ds64", 4);
  WriteLE32(ds64.data() + 4, 28);
  // The finished form is the input plus the 36-byte ds64 chunk, less the 8 bytes the RIFF size
  // leaves out.
  WriteLE32(ds64.data() + 8, static_cast<uint32_t>(file.size() + ds64.size() - 8));
  for (const Chunk& chunk : ReadChunks(file)) {
    if (chunk.Id == "data") WriteLE32(ds64.data() + 16, static_cast<uint32_t>(chunk.Body.size()));
  }
  out.insert(out.end(), ds64.begin(), ds64.end());
  const size_t rest = out.size();
  out.insert(out.end(), file.begin() + 12, file.end());
  for (size_t pos = rest; pos + 8 <= out.size();) {
    const uint32_t size = ReadLE32(out.data() + pos + 4);
    if (std::memcmp(out.data() + pos, "data", 4) == 0) {
      WriteLE32(out.data() + pos + 4, 0xFFFFFFFFu);
      break;
    }
    pos += 8 + static_cast<size_t>(size) + (size & 1);
  }
  return out;
}

std::vector<uint8_t> FmtBody(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
  std::vector<uint8_t> body(16);
  // Bits round up to whole bytes per sample: 2 channels at 20 bits give 2 * 3 = 6 bytes a frame.
  const uint32_t align = channels * ((bits + 7u) / 8u);
  WriteLE16(body.data(), format);
  WriteLE16(body.data() + 2, channels);
  WriteLE32(body.data() + 4, rate);
  WriteLE32(body.data() + 8, rate * align);
  WriteLE16(body.data() + 12, align);
  WriteLE16(body.data() + 14, bits);
  return body;
}

std::vector<uint8_t> DataOf(const fs::path& wav) {
  for (const Chunk& chunk : ReadChunks(testsupport::ReadBytes(wav)))
    if (chunk.Id == "data") return chunk.Body;
  return {};
}

long long SoxInfo(const fs::path& file, char flag) {
  const auto result = testsupport::Run(std::string("sox --i -") + flag + " " + testsupport::ShellQuote(file.string()));
  if (result.exitCode != 0) return -1;
  // Output that doesn't begin with a number gives 0, not -1.
  return std::atoll(result.output.c_str());
}

SplitOutcome SplitSheet(const fs::path& cue, const fs::path& out, bool addGaps) {
  splitsheet::SplitOptions options;
  options.AddGaps = addGaps;
  options.MakeFolder = true;
  return splitsheet::SplitSheetFile(cue, out, options, false);
}

std::string CueText(const fs::path& audio, const std::vector<int>& starts, const std::vector<int>& gaps) {
  auto time = [](int frames) {
    char text[32];
    // CD time has 75 frames a second and 4500 a minute: 4610 becomes 01:01:35.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", frames / 4500, frames / 75 % 60, frames % 75);
    return std::string(text);
  };
  std::string text = "FILE \"" + audio.string() + "\" WAVE\n";
  for (size_t i = 0; i < starts.size(); ++i) {
    char head[48];
    std::snprintf(head, sizeof head, "  TRACK %02zu AUDIO\n", i + 1);
    text += head;
    // Tracks beyond the end of gaps have none. A gap must not exceed its start, or INDEX 00 would
    // be negative.
    const int gap = i < gaps.size() ? gaps[i] : 0;
    if (gap) text += "    INDEX 00 " + time(starts[i] - gap) + "\n";
    text += "    INDEX 01 " + time(starts[i]) + "\n";
  }
  return text;
}

}  // namespace wavetest
