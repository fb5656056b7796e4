#pragma once
// Checks of the FLAC reader that several tests share: a file read by the reader must show
// what metaflac and flac show of it.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "tests/audio/flac/FlacTools.h"

namespace flaccheck {

// Every kept block equal to `metaflac --list` (positions from the listed lengths), and a
// full scan, a frame-by-frame walk and the splitter's walk equal to `flac -a`.
void ExpectReaderAgrees(const std::filesystem::path& file);
// The same against what the tools said of the file (from a batch over many files).
void ExpectReaderAgrees(const std::filesystem::path& file, const std::vector<flactools::AnalyzedFrame>& frames,
                        const std::vector<flactools::ListedBlock>& blocks);

// A file that `flac -t` rejects: its kept blocks still equal `metaflac --list`, a full scan
// records the damage, the frames before the first recorded one are where `flac -a` puts
// them, and the report's first line names that frame.
void ExpectDamageReported(const std::filesystem::path& file);

// A one-pixel PNG picture.
std::vector<uint8_t> TinyPng();

// Puts an APPLICATION block right after the STREAMINFO block (which must not be the last).
void InsertApplicationBlock(const std::filesystem::path& file, uint32_t id, const std::vector<uint8_t>& data);

}  // namespace flaccheck
