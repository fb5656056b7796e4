#pragma once
// Musepack files of stream version 8, which the program names and refuses: one that
// Debian's mpcenc writes now, and the shared real-world header.
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The refusal every such file gets.
inline const std::u16string Sv8Refusal = u"The file is Musepack SV8: only Musepack SV7 files are cut.";

// Encodes a second of tone with mpcenc into folder/name; empty when a tool failed or is
// missing (the caller skips then).
std::filesystem::path MakeSv8Musepack(const std::filesystem::path& folder, const std::string& name = "sv8.mpc");

// The SV8 files to try: the one made here, and the shared sv8_header.mpc when present.
std::vector<std::filesystem::path> Sv8Files(const std::filesystem::path& folder);

}  // namespace testsupport
