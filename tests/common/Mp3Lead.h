#pragma once
// What an MP3 file's LAME tag says of its decoded (gapless) timeline, read from the bytes
// alone: the samples of its frames' decode before that timeline begins.
#include <cstdint>
#include <filesystem>

namespace testsupport {

// The encoder's delay that the tag after the first frame's Xing or Info header gives, plus
// the decoder's 529 samples; 0 without such a tag.
int64_t Mp3DecoderLead(const std::filesystem::path& file);

}  // namespace testsupport
