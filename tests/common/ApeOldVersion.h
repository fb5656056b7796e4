#pragma once
// Hand-made APE files of the header layout before 3.98, for the versions our codec library
// reads the headers of but does not decode (3.80 to 3.89), and the refusal they get.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// One frame of 1000 blocks, 16-bit stereo at level 2000, with its WAVE header and seek
// table (as in the shared mac-390-hdr.ape), then zeros for the frame; after a small ID3v2
// tag when asked.
std::vector<uint8_t> OldLayoutApe(int version, bool id3v2 = false);

// The refusal of a file of that version, as the file names it ("3.85" for 3850).
std::u16string ApeVersionRefusal(const std::string& version);

}  // namespace testsupport
